// The message box of a later desktop copy: what it says, and that the OK
// button or a stop signal ends it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "Backstop.h"
#include "KervaniLanguage.h"
#include "KervaniSecondCopy.h"
#include "QtTestApp.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"
#include "WidgetLightness.h"
#include "WindowLibrary.h"
#include "startup.h"

namespace
{
QMessageBox* ShownBox()
{
    for(QWidget* top : QApplication::topLevelWidgets())
    {
        if(auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible())
        {
            return box;
        }
    }
    return nullptr;
}

class SecondCopyBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        // Only a fault waits this long: the box is closed so the test ends.
        backstop.setSingleShot(true);
        QObject::connect(&backstop, &QTimer::timeout, [this] {
            backstop_fired = true;
            if(QMessageBox* box = ShownBox())
            {
                box->reject();
            }
        });
        backstop.start(BACKSTOP_MS);
    }

    // Runs `act` on the box once it is shown.
    void OnceShown(std::function<void(QMessageBox*)> act)
    {
        QObject::disconnect(&poll, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(&poll, &QTimer::timeout, [this, act] {
            if(QMessageBox* box = ShownBox())
            {
                poll.stop();
                shown = true;
                act(box);
            }
        });
        poll.start(1);
    }

    QTimer backstop;
    QTimer poll;
    bool   backstop_fired = false;
    bool   shown          = false;
};
}

// The box says what it is given: the program is open, or the last copy has
// not finished closing.
TEST_F(SecondCopyBox, SaysTheProgramIsOpenAndEndsOnOk)
{
    const struct
    {
        const char* message;
        QString     expected;
    } cases[] = {
        {SECOND_COPY_MESSAGE, QStringLiteral("软件已打开，不能再启动第二个相同的软件。")},
        {STILL_CLOSING_MESSAGE, QStringLiteral("上一个软件还没有完全关闭，请稍后再启动。")},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        QString                      text, title;
        QMessageBox::Icon            icon     = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons  = QMessageBox::NoButton;
        QWidget*                     owner    = nullptr;
        int                          backdrop = -1;
        shown                                 = false;
        OnceShown([&](QMessageBox* box) {
            backdrop = PaintedLightness(box, QPoint(3, 3));
            text     = box->text();
            title    = box->windowTitle();
            icon     = box->icon();
            buttons  = box->standardButtons();
            owner    = box->parentWidget();
            box->button(QMessageBox::Ok)->click();
        });
        ShowSecondCopyBox(c.message);
        EXPECT_FALSE(backstop_fired);
        ASSERT_TRUE(shown);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(title, QStringLiteral("凯瓦 RGB 控制中心"));
        EXPECT_EQ(icon, QMessageBox::Information);
        EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(owner, nullptr);
        // No window to take the look from, and dark all the same.
        EXPECT_GE(backdrop, 0);
        EXPECT_LT(backdrop, DARK_LIGHTNESS);
    }
}

// Its button reads in the language the window's settings choose.
TEST_F(SecondCopyBox, ButtonSpeaksTheWindowsLanguage)
{
    TempConfigDir dir;
    for(const auto& [language, ok] : { std::pair{ "zh", "确定" }, std::pair{ "en", "OK" } })
    {
        SCOPED_TRACE(language);
        dir.WriteFile("Lumivex.json", std::string(R"({"Kervani": {"language": ")") + language + "\"}}");
        QString text;
        OnceShown([&](QMessageBox* box) {
            text = box->button(QMessageBox::Ok)->text();
            box->button(QMessageBox::Ok)->click();
        });
        ShowSecondCopyBoxInWindowLanguage(QString::fromStdString(dir.Path().string()));
        EXPECT_FALSE(backstop_fired);
        EXPECT_EQ(text.remove(QLatin1Char('&')), QString::fromUtf8(ok));
    }
    // The next tests run without a dictionary, as they began.
    RemoveDictionaryTranslator();
}

// The stop signals come on the watcher's thread: one while the box is shown
// closes it, one that came before keeps it from opening.
TEST_F(SecondCopyBox, StopSignalClosesItOrKeepsItShut)
{
    OnceShown([](QMessageBox*) { std::thread(RequestWindowStop).join(); });
    ShowSecondCopyBox();
    EXPECT_FALSE(backstop_fired);
    EXPECT_TRUE(shown);

    shown = false;
    std::thread(RequestWindowStop).join();
    OnceShown([](QMessageBox* box) { box->reject(); });
    ShowSecondCopyBox();
    EXPECT_FALSE(backstop_fired);
    EXPECT_FALSE(shown);
    poll.stop();
    // The request was taken: the next box waits for its answer.
    EXPECT_FALSE(SetWindowStopHandler(nullptr));
}

namespace
{
// The OK button's text of the box the entry shows, read in its own
// application object, which is then closed by that button.
QString entry_button;
bool    entry_box_shown = false;

void ReadTheEntrysBox()
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [] {
        if(QMessageBox* box = ShownBox())
        {
            entry_box_shown = true;
            entry_button    = box->button(QMessageBox::Ok)->text().remove(QLatin1Char('&'));
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll->start(1);
    // Only a fault waits this long.
    QTimer::singleShot(BACKSTOP_MS, QCoreApplication::instance(), [] { std::_Exit(2); });
}

// Runs the entry over a configuration whose window speaks Chinese; ends the process: 0 when the button did.
[[noreturn]] void RunTheEntryInChinese()
{
    if(qgetenv("QT_QPA_PLATFORM").isEmpty())
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TempConfigDir dir;
    auto          resources = MakeTempResourceManager(dir, { { "Kervani", { { "language", "zh" } } } });
    qAddPreRoutine(&ReadTheEntrysBox);
    char  name[] = "lumivex_gui_tests";
    char* argv[] = { name, nullptr };
    LumivexShowSecondCopyBox(1, argv, SECOND_COPY_MESSAGE);
    std::fprintf(stderr, "shown=%d button=%s\n", entry_box_shown ? 1 : 0, entry_button.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(entry_box_shown && entry_button == QStringLiteral("确定") ? 0 : 1);
}
}

// The program's entry for a later copy shows the box with its button in the
// language of the window's settings in the configuration directory. The
// entry makes the application object, so it runs in a process of its own
// that has none yet.
TEST(SecondCopyEntry, ItsBoxSpeaksTheWindowsLanguage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunTheEntryInChinese(), ::testing::ExitedWithCode(0), "");
}
