/*
 * Lets the user pick the screen, one video or a folder of videos, and hands out pictures from that
 * source one call at a time. The two combo boxes hold the choice as item data, and the other
 * methods ask them afresh instead of keeping a copy. A file source needs OpenCurrentSource before
 * NextFrame gives pictures; the screen needs no reader. When a clip ends in a folder mode,
 * NextFrame itself opens the next row of the folder list. The start and apply buttons only emit
 * signals, and SetRunning shows the resulting state.
 */
#include "KervaniVideoPanel.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>

#include "KervaniFrameSource.h"
#include "KervaniPromptCard.h"
#include "KervaniStyleSheets.h"
#include "KervaniVideoReader.h"
#include "KervaniWidgetHelpers.h"

namespace
{
const QString SCREEN_DATA = QStringLiteral("screen");
const QString FILE_DATA   = QStringLiteral("file");
// Common start of the keys "folder_sequence" and "folder_loop". A new folder mode needs it too, or
// IsFolderMode and NextFrame treat it as a single file.
const QString FOLDER_MODE = QStringLiteral("folder_");

constexpr const char* APPLY_BUTTON_STYLE =
    "QPushButton#videoApplyButton { background:qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #8A5CFF, stop:1 #D86BFF);"
    " border:1px solid #B98CFF; border-radius:11px; color:#FFFFFF; font-weight:700; font-size:14px; }"
    "QPushButton#videoApplyButton:hover { background:qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #9A6CFF,"
    " stop:1 #E47BFF); border-color:#E4C4FF; }"
    "QPushButton#videoApplyButton:pressed { background:#7A4CFF; }";

// A readable regular file.
bool IsPlayableFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile() && info.isReadable();
}
}

KervaniVideoPanel::KervaniVideoPanel(QWidget* parent) : QFrame(parent)
{
    BuildUi();
}

// Defined here, where KervaniVideoReader is a complete type: the header only declares it, and
// unique_ptr cannot delete an incomplete type.
KervaniVideoPanel::~KervaniVideoPanel()
{
    CloseReader();
}

void KervaniVideoPanel::BuildUi()
{
    setObjectName(QStringLiteral("colorPanel"));
    setFixedWidth(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto* header = new QHBoxLayout();
    header->addWidget(MakeLabel(tr("视频画面"), "pageTitle", this));
    header->addStretch(1);
    status_label = MakeLabel(tr("未启动"), "muted", this);
    header->addWidget(status_label, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(header);

    QLabel* description = MakeLabel(tr("采集屏幕或视频文件画面，实时映射到 ARGB 灯珠。"), "muted", this);
    description->setWordWrap(true);
    column->addWidget(description);

    column->addWidget(MakeLabel(tr("画面来源"), "muted", this));
    source_combo = new QComboBox(this);
    source_combo->addItem(tr("屏幕"), SCREEN_DATA);
    source_combo->addItem(tr("视频文件"), FILE_DATA);
    column->addWidget(source_combo);

    column->addWidget(MakeLabel(tr("播放模式"), "muted", this));
    mode_combo = new QComboBox(this);
    mode_combo->addItem(tr("单次播放"), QStringLiteral("once"));
    mode_combo->addItem(tr("单视频循环"), QStringLiteral("loop"));
    mode_combo->addItem(tr("文件夹顺序"), QStringLiteral("folder_sequence"));
    mode_combo->addItem(tr("文件夹循环"), QStringLiteral("folder_loop"));
    column->addWidget(mode_combo);

    auto* path_row = new QHBoxLayout();
    path_row->setSpacing(8);
    path_label = MakeLabel(tr("尚未选择视频"), "muted", this);
    path_label->setWordWrap(true);
    path_row->addWidget(path_label, 1);
    choose_button = MakePointingButton(tr("选择视频"), "secondaryButton", this);
    path_row->addWidget(choose_button);
    column->addLayout(path_row);

    folder_list = new QListWidget(this);
    folder_list->setFixedHeight(120);
    // Dragging moves a row within the list, and NextFrame reads rows by position, so the user's
    // order is the play order until the next scan.
    folder_list->setDragDropMode(QAbstractItemView::InternalMove);
    folder_list->setDefaultDropAction(Qt::MoveAction);
    folder_list->setSelectionMode(QAbstractItemView::SingleSelection);
    folder_list->setStyleSheet(ListWidgetStyleSheet(light_theme));
    folder_list->hide();
    column->addWidget(folder_list);

    QLabel* note = MakeLabel(tr("视频文件使用 FFmpeg 解码，支持 MP4/AVI/MKV 等 FFmpeg 可解码的格式。"), "muted", this);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch(1);

    apply_button = MakePointingButton(tr("应用灯效"), "videoApplyButton", this);
    apply_button->setMinimumHeight(40);
    apply_button->setStyleSheet(QString::fromLatin1(APPLY_BUTTON_STYLE));
    column->addWidget(apply_button);
    toggle_button = new QPushButton(tr("启动视频灯效"), this);
    toggle_button->setObjectName(QStringLiteral("primaryButton"));
    toggle_button->setMinimumHeight(42);
    column->addWidget(toggle_button);

    // Connected after the combos are filled, because the first addItem moves the index from -1 to
    // 0 and emits currentIndexChanged. UpdateSourceWidgets uses path_label and choose_button
    // without a null check, and at that point they do not exist yet.
    connect(source_combo, &QComboBox::currentIndexChanged, this, [this]() { UpdateSourceWidgets(); });
    connect(mode_combo, &QComboBox::currentIndexChanged, this, [this]() { UpdateModeWidgets(); });
    connect(choose_button, &QPushButton::clicked, this, &KervaniVideoPanel::ChooseSource);
    connect(apply_button, &QPushButton::clicked, this, &KervaniVideoPanel::ApplyRequested);
    connect(toggle_button, &QPushButton::clicked, this, &KervaniVideoPanel::EffectToggleRequested);
    UpdateSourceWidgets();
    UpdateModeWidgets();
}

bool KervaniVideoPanel::IsFileSource() const
{
    return source_combo != nullptr && source_combo->currentData().toString() == FILE_DATA;
}

bool KervaniVideoPanel::IsFolderMode() const
{
    // The source is part of the test: with the screen selected, the hidden mode combo may still
    // hold a folder key.
    return mode_combo != nullptr && IsFileSource() && PlaybackMode().startsWith(FOLDER_MODE);
}

QString KervaniVideoPanel::PlaybackMode() const
{
    return mode_combo != nullptr ? mode_combo->currentData().toString() : QString();
}

QString KervaniVideoPanel::SourcePath() const
{
    if(PlaybackMode() == QLatin1String("folder_loop"))
    {
        return folder_path;
    }
    return file_path.isEmpty() ? folder_path : file_path;
}

QString KervaniVideoPanel::SourceLabel() const
{
    return IsFileSource() ? tr("视频文件") : tr("屏幕");
}

void KervaniVideoPanel::SelectScreenSource()
{
    if(source_combo != nullptr)
    {
        const QSignalBlocker block(source_combo);
        source_combo->setCurrentIndex(source_combo->findData(SCREEN_DATA));
    }
    UpdateSourceWidgets();
    UpdateModeWidgets();
}

void KervaniVideoPanel::SelectModeData(const QString& mode, const QString& fallback)
{
    // findData gives -1 for a key that no item has, so "shuffle" with the fallback "loop" ends at
    // index 1. Without the second lookup, -1 would clear the selection.
    int index = mode_combo->findData(mode.isEmpty() ? fallback : mode);
    if(index < 0)
    {
        index = mode_combo->findData(fallback);
    }
    mode_combo->setCurrentIndex(index);
}

void KervaniVideoPanel::SetSource(const QString& path, const QString& mode)
{
    if(path.isEmpty() || source_combo == nullptr || mode_combo == nullptr)
    {
        return;
    }
    {
        // Both combos stay silent until this block ends: the source changes before the path and
        // the list are in place, and a signal in between would refresh the widgets from the old
        // ones.
        const QSignalBlocker block_source(source_combo);
        const QSignalBlocker block_mode(mode_combo);
        source_combo->setCurrentIndex(source_combo->findData(FILE_DATA));
        const QFileInfo info(path);
        if(info.isDir())
        {
            folder_path = path;
            SelectModeData(mode, QStringLiteral("folder_loop"));
            ScanFolder();
        }
        else if(info.isFile())
        {
            file_path = path;
            SelectModeData(mode, QStringLiteral("loop"));
        }
    }
    UpdateSourceWidgets();
    UpdateModeWidgets();
}

void KervaniVideoPanel::SetRunning(bool is_running, bool file_source)
{
    // The status names the source the caller passes, not the one in the combo, which can change
    // while the effect runs.
    running = is_running;
    toggle_button->setText(running ? tr("停止视频灯效") : tr("启动视频灯效"));
    if(!running)
    {
        status_label->setText(tr("未启动"));
    }
    else
    {
        status_label->setText(file_source ? tr("运行中 · 视频文件") : tr("运行中 · 屏幕"));
    }
}

void KervaniVideoPanel::SetLightTheme(bool light)
{
    light_theme = light;
    if(folder_list != nullptr)
    {
        folder_list->setStyleSheet(ListWidgetStyleSheet(light));
    }
    update();
}

void KervaniVideoPanel::ScanFolder()
{
    folder_list->clear();
    if(folder_path.isEmpty())
    {
        return;
    }
    const QStringList patterns = { QStringLiteral("*.mp4"), QStringLiteral("*.mkv"), QStringLiteral("*.avi"),
                                   QStringLiteral("*.mov"), QStringLiteral("*.wmv"), QStringLiteral("*.webm"),
                                   QStringLiteral("*.m4v") };
    // Only files directly in the folder are listed. Name filters ignore case unless
    // QDir::CaseSensitive is given, so CLIP.MP4 matches "*.mp4". Names sort character by
    // character, so clip10.mp4 plays before clip2.mp4.
    const QFileInfoList files = QDir(folder_path).entryInfoList(patterns, QDir::Files | QDir::Readable,
                                                                QDir::Name | QDir::IgnoreCase);
    for(const QFileInfo& file : files)
    {
        auto* item = new QListWidgetItem(file.fileName(), folder_list);
        // The full path travels with the row, so it stays right when rows are dragged.
        item->setData(Qt::UserRole, file.absoluteFilePath());
        item->setToolTip(file.absoluteFilePath());
    }
}

void KervaniVideoPanel::ChooseSource()
{
    if(IsFolderMode())
    {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("选择视频文件夹"), folder_path,
                                                                 QFileDialog::ShowDirsOnly);
        if(folder.isEmpty())
        {
            return;
        }
        folder_path  = folder;
        folder_index = 0;
        ScanFolder();
        UpdateModeWidgets();
        if(folder_list->count() == 0)
        {
            ShowNoReadableFilePrompt();
            emit NoPlayableSource();
        }
        return;
    }
    const QString file = QFileDialog::getOpenFileName(this, tr("选择视频文件"), QString(),
                                                      tr("视频文件 (*.mp4 *.mkv *.avi *.mov *.wmv *.webm);;所有文件 (*.*)"));
    if(file.isEmpty())
    {
        return;
    }
    if(IsPlayableFile(file))
    {
        file_path = file;
        UpdateSourceWidgets();
        return;
    }
    // An unreadable choice also drops the file chosen before, so that a later start does not fall
    // back to it.
    file_path.clear();
    UpdateSourceWidgets();
    ShowNoReadableFilePrompt();
    emit NoPlayableSource();
}

// A null image alone does not mean the end: it also comes back before a reader exists and in the
// call that switches to the next clip. Only `end` tells the caller to stop.
QImage KervaniVideoPanel::NextFrame(bool* end)
{
    if(end != nullptr)
    {
        *end = false;
    }
    if(!IsFileSource())
    {
        return KervaniScreenFrameSource().GrabFrame();
    }
    if(!reader)
    {
        return QImage();
    }
    if(reader->IsEnded())
    {
        const QString mode = mode_combo != nullptr ? PlaybackMode() : QStringLiteral("loop");
        const int     count = folder_list->count();
        if(mode.startsWith(FOLDER_MODE) && count > 0)
        {
            // With three rows and folder_index 2, next is 3 and past the last row: folder_loop
            // goes to 0, folder_sequence to -1, which leaves the path empty and ends playback. A
            // loop over one row opens the same file again.
            int next = folder_index + 1;
            if(next >= count)
            {
                next = mode == QLatin1String("folder_loop") ? 0 : -1;
            }
            const QString path = next >= 0 ? folder_list->item(next)->data(Qt::UserRole).toString() : QString();
            if(!path.isEmpty() && reader->Open(path))
            {
                // Set only after a successful open, so the index names the row that is playing.
                folder_index = next;
                reader->SetLoop(false);
                return QImage();
            }
        }
        if(end != nullptr)
        {
            *end = true;
        }
        return QImage();
    }
    return reader->IsOpen() ? reader->ReadFrame() : QImage();
}

bool KervaniVideoPanel::OpenCurrentSource(bool prompt)
{
    // The screen needs no file, so a video still open is closed here and its sound stops with it.
    if(!IsFileSource())
    {
        CloseReader();
        return true;
    }
    const bool    folder = IsFolderMode();
    // Folder playback begins with the top row; an empty list gives an empty path, which
    // IsPlayableFile refuses.
    const QString path   = folder ? (folder_list->count() > 0 ? folder_list->item(0)->data(Qt::UserRole).toString()
                                                              : QString())
                                  : file_path;
    if(!IsPlayableFile(path))
    {
        if(prompt)
        {
            ShowNoReadableFilePrompt();
        }
        return false;
    }
    // Made once and reused, so a pointer from Reader() stays valid from file to file.
    if(!reader)
    {
        reader = std::make_unique<KervaniVideoReader>();
    }
    if(folder)
    {
        folder_index = 0;
    }
    // Only the single-file loop is left to the reader. In the folder modes it must report the end
    // of a clip, because NextFrame picks the next one.
    reader->SetLoop(PlaybackMode() == QLatin1String("loop"));
    if(!reader->Open(path))
    {
        if(prompt)
        {
            ShowNoReadableFilePrompt();
        }
        return false;
    }
    return true;
}

void KervaniVideoPanel::CloseReader()
{
    if(reader)
    {
        reader->Close();
    }
}

void KervaniVideoPanel::UpdateSourceWidgets()
{
    const bool file = IsFileSource();
    path_label->setVisible(file);
    choose_button->setVisible(file);
    path_label->setText(file_path.isEmpty() ? tr("尚未选择视频") : file_path);
    emit SourceChanged(SourceLabel());
    // Comes last, because it replaces the file text set above with the folder path or the screen
    // text.
    UpdateModeWidgets();
}

void KervaniVideoPanel::UpdateModeWidgets()
{
    if(source_combo == nullptr || mode_combo == nullptr)
    {
        return;
    }
    const bool file   = IsFileSource();
    const bool folder = IsFolderMode();
    mode_combo->setVisible(file);
    // Hidden but not cleared: going back to a folder mode shows the earlier list again.
    folder_list->setVisible(folder);
    choose_button->setText(folder ? tr("选择文件夹") : tr("选择视频"));
    if(!file)
    {
        path_label->setText(tr("采集整个屏幕"));
    }
    else if(folder)
    {
        path_label->setText(folder_path.isEmpty() ? tr("尚未选择文件夹") : folder_path);
    }
    else
    {
        path_label->setText(file_path.isEmpty() ? tr("尚未选择视频") : file_path);
    }
}

void KervaniVideoPanel::ShowNoReadableFilePrompt()
{
    RunPromptCard(this, tr("无可读文件"), tr("无可读文件，不开启画布"), light_theme);
}
