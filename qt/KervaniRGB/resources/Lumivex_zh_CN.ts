<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LumivexDialog</name>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Devices</source>
        <translation>设备</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Rescan Devices</source>
        <translation>重新扫描设备</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Lumivex is detecting devices...</source>
        <translation>Lumivex 正在检测设备...</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Stop Detection</source>
        <translation>停止检测</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Active Profile:</source>
        <translation>当前配置文件：</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>No Active Profile</source>
        <translation>无当前配置文件</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Save Profile</source>
        <translation>保存配置文件</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Delete Profile</source>
        <translation>删除配置文件</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Show/Hide</source>
        <translation>显示/隐藏</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Lights Off</source>
        <translation>关闭灯光</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>About Lumivex</source>
        <translation>关于 Lumivex</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Log Console</source>
        <translation>日志控制台</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>General Settings</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Manually Added Devices</source>
        <translation>手动添加的设备</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Plugins</source>
        <translation>插件</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Supported Devices</source>
        <translation>支持的设备</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Software</source>
        <translation>软件</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>SDK Server</source>
        <translation>SDK 服务器</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>SDK Client</source>
        <translation>SDK 客户端</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Cyan</source>
        <translation>青色</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Magenta</source>
        <translation>品红</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <location filename="../../LumivexDialog/LumivexDialog.cpp" line="0"/>
        <source>White</source>
        <translation>白色</translation>
    </message>
</context>
<context>
    <name>DeviceTypes</name>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Motherboard</source>
        <translation>主板</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>DRAM</source>
        <translation>内存</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>GPU</source>
        <translation>显卡</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Cooler</source>
        <translation>散热器</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>LED Strip</source>
        <translation>灯带</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Keyboard</source>
        <translation>键盘</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Mouse</source>
        <translation>鼠标</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Mousemat</source>
        <translation>鼠标垫</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Headset</source>
        <translation>耳机</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Headset Stand</source>
        <translation>耳机支架</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Gamepad</source>
        <translation>手柄</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Light</source>
        <translation>灯</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Speaker</source>
        <translation>音箱</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Virtual</source>
        <translation>虚拟设备</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Storage</source>
        <translation>存储设备</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Case</source>
        <translation>机箱</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Accessory</source>
        <translation>配件</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Keypad</source>
        <translation>小键盘</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Laptop</source>
        <translation>笔记本电脑</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Monitor</source>
        <translation>显示器</translation>
    </message>
    <message>
        <location filename="../../DeviceTypes/DeviceTypes.cpp" line="0"/>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>LumivexDeviceInfoPage</name>
    <message>
        <location filename="../../LumivexDeviceInfoPage/LumivexDeviceInfoPage.cpp" line="0"/>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceInfoPage/LumivexDeviceInfoPage.cpp" line="0"/>
        <source>Vendor:</source>
        <translation>厂商：</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceInfoPage/LumivexDeviceInfoPage.cpp" line="0"/>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceInfoPage/LumivexDeviceInfoPage.cpp" line="0"/>
        <source>Description:</source>
        <translation>描述：</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceInfoPage/LumivexDeviceInfoPage.cpp" line="0"/>
        <source>Version:</source>
        <translation>版本：</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceInfoPage/LumivexDeviceInfoPage.cpp" line="0"/>
        <source>Location:</source>
        <translation>位置：</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceInfoPage/LumivexDeviceInfoPage.cpp" line="0"/>
        <source>Serial:</source>
        <translation>序列号：</translation>
    </message>
</context>
<context>
    <name>LumivexDeviceControlPage</name>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Mode:</source>
        <translation>模式：</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Zone:</source>
        <translation>区域：</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Speed:</source>
        <translation>速度：</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Brightness:</source>
        <translation>亮度：</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Direction:</source>
        <translation>方向：</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Save To Device</source>
        <translation>保存到设备</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Random</source>
        <translation>随机</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Per LED</source>
        <translation>逐灯</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>Mode Specific</source>
        <translation>模式专用</translation>
    </message>
    <message>
        <location filename="../../LumivexDeviceControlPage/LumivexDeviceControlPage.cpp" line="0"/>
        <source>All Zones</source>
        <translation>全部区域</translation>
    </message>
</context>
<context>
    <name>LumivexSupportedDevicesPage</name>
    <message>
        <location filename="../../LumivexSupportedDevicesPage/LumivexSupportedDevicesPage.cpp" line="0"/>
        <source>Enable All</source>
        <translation>全部启用</translation>
    </message>
    <message>
        <location filename="../../LumivexSupportedDevicesPage/LumivexSupportedDevicesPage.cpp" line="0"/>
        <source>Disable All</source>
        <translation>全部禁用</translation>
    </message>
    <message>
        <location filename="../../LumivexSupportedDevicesPage/LumivexSupportedDevicesPage.cpp" line="0"/>
        <source>Filter:</source>
        <translation>筛选：</translation>
    </message>
    <message>
        <location filename="../../LumivexSupportedDevicesPage/LumivexSupportedDevicesPage.cpp" line="0"/>
        <source>Get Hardware IDs</source>
        <translation>获取硬件 ID</translation>
    </message>
</context>
<context>
    <name>DetectorTableModel</name>
    <message>
        <location filename="../../LumivexSupportedDevicesPage/DetectorTableModel.cpp" line="0"/>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <location filename="../../LumivexSupportedDevicesPage/DetectorTableModel.cpp" line="0"/>
        <source>Enabled</source>
        <translation>已启用</translation>
    </message>
    <message>
        <location filename="../../LumivexSupportedDevicesPage/DetectorTableModel.cpp" line="0"/>
        <source>true</source>
        <translation>是</translation>
    </message>
    <message>
        <location filename="../../LumivexSupportedDevicesPage/DetectorTableModel.cpp" line="0"/>
        <source>false</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>LumivexPluginsPage</name>
    <message>
        <location filename="../../plugins/LumivexPluginsPage.ui" line="0"/>
        <source>Looking for plugins? Install a plugin file with the button below, or drop it on the list.</source>
        <translation>需要插件？用下方的按钮安装插件文件，或把文件拖到列表上。</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>English - US</source>
        <translation>简体中文</translation>
    </message>
</context>
</TS>
