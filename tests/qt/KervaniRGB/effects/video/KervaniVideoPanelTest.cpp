/*
 * Drives the video panel through its public calls and its own widgets: which files a folder lists,
 * how a path and a mode are settled, what follows the end of a file, and what the user is told
 * when nothing can be played. Each test gets a fresh panel and temporary folder, fills the folder
 * with generated clips or empty files, and then calls SetSource, OpenCurrentSource and NextFrame
 * in that order. Play time comes from a fake clock, so the end of a clip is reached by moving that
 * clock. A prompt blocks the call that opens it, so the object that answers prompts has to exist
 * before that call is made.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDialog>
#include <QTimer>

#include "FakeClock.h"
#include "GeneratedClip.h"
#include "QtTestApp.h"
#include "effects/video/KervaniVideoPanel.h"
#include "effects/video/KervaniVideoReader.h"

// The pointers belong to the panel, so they are of use only while the panel lives. Tests go
// through them to see widgets the panel has no public accessor for.
struct VideoPanelProbe
{
    static QListWidget* List(KervaniVideoPanel& panel) { return panel.folder_list; }
    static QComboBox*   Modes(KervaniVideoPanel& panel) { return panel.mode_combo; }
    static QComboBox*   Sources(KervaniVideoPanel& panel) { return panel.source_combo; }
    static QLabel*      PathLabel(KervaniVideoPanel& panel) { return panel.path_label; }
    static QPushButton* Choose(KervaniVideoPanel& panel) { return panel.choose_button; }
};

namespace
{
// Answers the next modal windows as they open: each handler gets one, in
// order. The texts of every modal's labels are collected. A modal its handler
// did not close (a slow machine) is answered again every 2 s, five times at
// most, and then rejected, so a test fails rather than hangs.
class ModalAnswers
{
public:
    // The parameter has the same name as the member and is moved from here. The timer's lambda
    // outlives the parameter, which is why it spells out this->handlers.
    explicit ModalAnswers(std::vector<std::function<void(QWidget*)>> handlers) : handlers(std::move(handlers))
    {
        // The lambda runs from whatever event loop is spinning, including the nested loop of a
        // modal's exec(). That is how a dialog gets its answer while the test itself is still
        // stuck in the call that opened it.
        QObject::connect(&poll, &QTimer::timeout, [this]() {
            QWidget* modal = QApplication::activeModalWidget();
            // The count goes up only while the same modal stays active, because the increment
            // comes last in the condition. At 20 ms a poll, 100 polls are 2 s: the handler runs
            // again at polls 100 to 500, and poll 600 is the first to pass the limit and reject.
            if(modal != nullptr && modal == last && ++polls_on_last % 100 == 0)
            {
                auto* dialog = qobject_cast<QDialog*>(modal);
                if(polls_on_last > 500 && dialog != nullptr)
                {
                    dialog->reject();
                }
                else
                {
                    // next was already moved on when this modal was first seen, so the handler
                    // that belongs to it sits at next - 1.
                    this->handlers[next - 1](modal);
                }
                return;
            }
            // Once the handlers are used up, next equals their number and later modals are left
            // alone here.
            if(modal == nullptr || modal == last || next >= this->handlers.size())
            {
                return;
            }
            last          = modal;
            polls_on_last = 0;
            // This runs only when a modal is first seen, so a box with two labels adds two texts
            // however often it is answered again.
            for(QLabel* label : modal->findChildren<QLabel*>())
            {
                texts << label->text();
            }
            // next grows before the handler runs, so a test that reads it afterwards sees how many
            // modals were given to a handler.
            this->handlers[next++](modal);
        });
        poll.start(20);
    }

    // The button is found by its Chinese source text, so this works only while the panel's prompts
    // are untranslated. Without such a button nothing is clicked and the modal stays open for the
    // next try.
    static void Confirm(QWidget* modal)
    {
        for(QPushButton* button : modal->findChildren<QPushButton*>())
        {
            if(button->text() == QStringLiteral("确认"))
            {
                button->click();
            }
        }
    }

    QStringList texts;
    // Both the index of the handler to use next and the number of modals answered so far.
    std::size_t next = 0;

private:
    std::vector<std::function<void(QWidget*)>> handlers;
    QTimer                                      poll;
    // Only compared with the active modal and never followed, so it may name a dialog that no
    // longer exists.
    QWidget*                                    last          = nullptr;
    int                                         polls_on_last = 0;
};

class VideoPanelTest : public ::testing::Test
{
protected:

    // Clips in one test are told apart by width, since the panel hands out pictures and not file
    // names. Three frames last 100 ms.
    QString Clip(const QString& name, int width, int frames = 3)
    {
        ClipSpec spec;
        spec.width  = width;
        spec.frames = frames;
        std::string error;
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteClip(path.toStdString(), spec, error)) << error;
        return path;
    }

    // An empty file is enough where only the folder listing matters, as that goes by name. The
    // assertion leaves this helper only; the calling test runs on.
    void Touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Also checks, for each row, that the user data and the tooltip hold the full path while the
    // text is the bare file name.
    QStringList ListNames()
    {
        QStringList names;
        QListWidget* list = VideoPanelProbe::List(panel);
        for(int i = 0; i < list->count(); i++)
        {
            names << list->item(i)->text();
            EXPECT_EQ(list->item(i)->data(Qt::UserRole).toString(), dir.filePath(list->item(i)->text()));
            EXPECT_EQ(list->item(i)->toolTip(), dir.filePath(list->item(i)->text()));
        }
        return names;
    }

    // Members are built in this order: a widget needs the application object first. The folder
    // comes before the panel, so the panel is destroyed while its files are still there.
    QApplication*     app = QtTestApp();
    QTemporaryDir     dir;
    KervaniVideoPanel panel;
};

// The order ignores case, as "A.mp4" comes before "b.mkv", and so does the suffix, as "c.M4V" is
// taken. Left out are the text file, the name that merely contains ".mp4" and the directory that
// ends in it. An empty mode on a folder becomes "folder_loop".
TEST_F(VideoPanelTest, FolderListTakesTheSevenPatternsInNameOrder)
{
    for(const char* name : { "b.mkv", "A.mp4", "c.M4V", "d.webm", "e.mov", "f.wmv", "g.avi", "notes.txt", "h.mp4.part" })
    {
        Touch(dir.filePath(QString::fromLatin1(name)));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.mp4")));
    panel.SetSource(dir.path(), QString());
    EXPECT_EQ(panel.PlaybackMode(), "folder_loop");
    EXPECT_TRUE(panel.IsFolderMode());
    EXPECT_EQ(ListNames(), QStringList({ "A.mp4", "b.mkv", "c.M4V", "d.webm", "e.mov", "f.wmv", "g.avi" }));
}

// One call opens two modals in a row, the file dialog and then the prompt, and the two handlers
// answer them in that order. The folder holds only a text file, so the choice must end in the
// prompt, one NoPlayableSource signal and an empty list.
TEST_F(VideoPanelTest, ChosenFolderWithoutVideosPromptsAndEmits)
{
#if defined(__SANITIZE_ADDRESS__)
    // The slowed file dialog lets another modal open first; the order is checked in the plain build.
    GTEST_SKIP();
#endif
    Touch(dir.filePath(QStringLiteral("notes.txt")));
    panel.SetSource(dir.path(), QStringLiteral("folder_sequence"));
    QSignalSpy   none(&panel, &KervaniVideoPanel::NoPlayableSource);
    ModalAnswers answers({ [this](QWidget* modal) {
                              auto* dialog = qobject_cast<QFileDialog*>(modal);
                              ASSERT_NE(dialog, nullptr);
                              // Typed in full: the dialog's own listing fills in later.
                              auto* name = dialog->findChild<QLineEdit*>();
                              ASSERT_NE(name, nullptr);
                              name->setText(dir.path());
                              // QFileDialog redeclares accept() as protected; through the QDialog
                              // base it is still public.
                              static_cast<QDialog*>(dialog)->accept();
                          },
                           &ModalAnswers::Confirm });
    panel.ChooseSource();
    EXPECT_EQ(answers.next, 2u);
    EXPECT_TRUE(answers.texts.contains(QStringLiteral("无可读文件，不开启画布")));
    EXPECT_EQ(none.count(), 1);
    EXPECT_EQ(VideoPanelProbe::List(panel)->count(), 0);
}

// A step of 150 ms passes the end of a 100 ms clip at once. In "once" the calls give width 33,
// then a null picture at the end, then the end flag. In a folder mode one more null picture stands
// between two files, for the call that opens the next one.
TEST_F(VideoPanelTest, EndOfFileInEachMode)
{
    // Three clips of 100 ms told apart by their widths.
    const QString first = Clip(QStringLiteral("1.mkv"), 33);
    Clip(QStringLiteral("2.mkv"), 35);
    Clip(QStringLiteral("3.mkv"), 37);
    FakeClock clock;
    struct Case
    {
        const char* mode;
        bool        folder;
        // The width shown at each step until the end flag (0: a null picture:
        // the call that meets an end, and the one that opens the next file).
        std::vector<int> widths;
        bool             ends;
    };
    const Case cases[] = {
        { "once", false, { 33, 0 }, true },
        { "loop", false, { 33, 0, 33, 0, 33 }, false },
        { "folder_sequence", true, { 33, 0, 0, 35, 0, 0, 37, 0 }, true },
        { "folder_loop", true, { 33, 0, 0, 35, 0, 0, 37, 0, 0, 33, 0 }, false },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        panel.SetSource(c.folder ? dir.path() : first, QString::fromLatin1(c.mode));
        ASSERT_EQ(panel.PlaybackMode(), c.mode);
        ASSERT_TRUE(panel.OpenCurrentSource());
        std::vector<int> widths;
        bool             end = false;
        // The longest expected list has 11 entries, so 12 steps cover it and also stop the modes
        // that never end.
        for(int step = 0; step < 12 && !end; step++)
        {
            const QImage frame = panel.NextFrame(&end);
            if(!end)
            {
                widths.push_back(frame.isNull() ? 0 : frame.width());
            }
            // Time stands still after a null picture, so a file that was just opened or rewound
            // starts at its first picture.
            clock.Advance(std::chrono::milliseconds(frame.isNull() ? 0 : 150));
        }
        if(!c.ends)
        {
            // A looping mode fills all 12 steps; only as many as the case lists are compared.
            widths.resize(c.widths.size());
        }
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(end, c.ends);
        panel.CloseReader();
    }
}

// The cases run on one panel and build on each other. Once the third case has chosen the clip, a
// directory with a valid mode changes the mode only and the clip stays the source. Reordering the
// cases would change the expected paths.
TEST_F(VideoPanelTest, SetSourceFallsBackPerKindOfPath)
{
    const QString file = Clip(QStringLiteral("clip.mkv"), 33);
    struct Case
    {
        QString path;
        QString mode;
        QString expected_mode;
        QString expected_path;
    };
    const Case cases[] = {
        { dir.path(), QString(), "folder_loop", dir.path() },
        { dir.path(), "bogus", "folder_loop", dir.path() },
        { file, QString(), "loop", file },
        { file, "bogus", "loop", file },
        { file, "once", "once", file },
        // A directory keeps the mode it is given: the file chosen earlier plays.
        { dir.path(), "loop", "loop", file },
        { dir.path(), "folder_sequence", "folder_sequence", file },
        // Neither a file nor a directory: nothing changes.
        { dir.filePath("gone.mkv"), "once", "folder_sequence", file },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE((c.path + " " + c.mode).toStdString());
        panel.SetSource(c.path, c.mode);
        EXPECT_TRUE(panel.IsFileSource());
        EXPECT_EQ(panel.PlaybackMode(), c.expected_mode);
        EXPECT_EQ(panel.SourcePath(), c.expected_path);
    }
    ASSERT_TRUE(panel.OpenCurrentSource());
    EXPECT_EQ(panel.Reader()->Path(), file) << "a folder mode other than the loop plays the list";
}

// The panel is shown first, because isVisible() is false for any child of a window that was never
// shown. The spy is made after SetSource, so it counts only the change of the source box.
TEST_F(VideoPanelTest, ScreenSourceHidesTheFileControls)
{
    panel.show();
    panel.SetSource(dir.path(), QString());
    QSignalSpy changed(&panel, &KervaniVideoPanel::SourceChanged);
    VideoPanelProbe::Sources(panel)->setCurrentIndex(0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "屏幕");
    EXPECT_FALSE(panel.IsFileSource());
    for(QWidget* widget : std::initializer_list<QWidget*>{ VideoPanelProbe::PathLabel(panel), VideoPanelProbe::Choose(panel),
                                                           VideoPanelProbe::Modes(panel), VideoPanelProbe::List(panel) })
    {
        EXPECT_FALSE(widget->isVisible());
    }
    EXPECT_TRUE(panel.OpenCurrentSource()) << "the screen needs no file";
}

// The clip must exist when SetSource is called, since a path that is neither file nor directory is
// ignored there. It is removed afterwards, so the loss is noticed only at the open. Both texts
// come from the labels of one box.
TEST_F(VideoPanelTest, DeletedFilePromptsAtOpen)
{
    const QString file = Clip(QStringLiteral("clip.mkv"), 33);
    panel.SetSource(file, QStringLiteral("once"));
    ASSERT_TRUE(QFile::remove(file));
    ModalAnswers answers({ &ModalAnswers::Confirm });
    EXPECT_FALSE(panel.OpenCurrentSource());
    EXPECT_EQ(answers.texts, QStringList({ "无可读文件", "无可读文件，不开启画布" }));
}
}
