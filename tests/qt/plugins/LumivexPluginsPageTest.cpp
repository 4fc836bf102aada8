/*
 * Tests the plug-ins settings page together with a real PluginManager and built test plug-ins
 * inside a temporary directory. A test copies a plug-in to the source folder, lets the page
 * install it into the plugins folder, and then compares the file, the manager's entries, the saved
 * settings and the log. Message boxes block the call that opens them, so a ModalAnswers object has
 * to exist before any step that asks the user something.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "LogRecorder.h"
#include "LumivexPluginsEntry.h"
#include "LumivexPluginsList.h"
#include "LumivexPluginsPage.h"
#include "PluginManager.h"
#include "QtTestApp.h"
#include "SettingsManager.h"
#include "TempResourceManager.h"

namespace fs = std::filesystem;
using json   = nlohmann::json;

namespace
{

// Answers the message boxes that open while it lives, in order, each with
// its button; after 5 s it closes whatever is still open and stops.
class ModalAnswers
{
public:
    // Works without a second thread: an open message box runs its own event loop, and the timer
    // fires inside that loop while the tested call is still waiting.
    explicit ModalAnswers(std::vector<QMessageBox::StandardButton> buttons) : answers(std::move(buttons))
    {
        // The timer is a member, so the connection ends with this object and the lambda never runs
        // on a destroyed one.
        QObject::connect(&timer, &QTimer::timeout, [this]() {
            QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if(box != nullptr && next < answers.size())
            {
                // Title and text are noted before the click, because the click ends the box. Boxes
                // that open after the answers have run out are not recorded.
                titles.push_back(box->windowTitle().toStdString());
                texts.push_back(box->text().toStdString());
                // The box must offer the listed button, since button() returns null for one it
                // does not have.
                box->button(answers[next++])->click();
            }
            else if(++polls > 250)
            {
                if(QWidget* modal = QApplication::activeModalWidget())
                {
                    modal->close();
                }
                timer.stop();
            }
        });
        timer.start(20);
    }

    std::vector<std::string> titles;
    std::vector<std::string> texts;

private:
    std::vector<QMessageBox::StandardButton> answers;
    std::size_t                              next  = 0;
    int                                      polls = 0;
    QTimer                                   timer;
};

class LumivexPluginsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        resources = MakeTempResourceManager(dir, json::object());
        manager   = std::make_unique<PluginManager>();
        // The resource manager is given a bare pointer; the fixture keeps the ownership.
        resources->SetPluginManager(manager.get());
        // Sets the mode outright so that the umask of the machine does not decide it. The folder
        // must exist by now, because this call throws on a missing path.
        fs::permissions(dir.Path() / "plugins", fs::perms(0755));
        fs::create_directories(dir.Path() / "source");
    }
    void TearDown() override
    {
        // The page was given the manager's pointer, so it goes first. The resource manager is
        // declared earlier and is destroyed after both, with the fixture.
        page.reset();
        manager.reset();
    }

    // A built test plug-in copied outside the plug-in directory, mode 0644.
    std::string Source(const std::string& plugin, const std::string& as = "")
    {
        // With no second name the file keeps its own, while Source("TwinAPlugin",
        // "TwinAPlugin.so.1") copies TwinAPlugin.so under the longer name. A repeated call
        // overwrites the copy and sets its mode back to 0644.
        fs::path target = dir.Path() / "source" / (as.empty() ? plugin + ".so" : as);
        fs::copy_file(fs::path(LUMIVEX_TEST_PLUGIN_DIR) / (plugin + ".so"), target, fs::copy_options::overwrite_existing);
        fs::permissions(target, fs::perms(0644));
        return target.string();
    }
    fs::path Installed(const std::string& file) { return dir.Path() / "plugins" / file; }

    // Builds a new page on each call and drops the previous one. Select and RemoveButton use the
    // stored page, so a test must call this first.
    LumivexPluginsPage& Page()
    {
        page = std::make_unique<LumivexPluginsPage>(manager.get());
        return *page;
    }
    // Reads the file from disk, so it shows what was saved and not what the manager holds in
    // memory. The file must exist, as the optional is dereferenced unchecked.
    json Saved() { return json::parse(*dir.ReadFile(SETTINGS_FILE_NAME)).value("Plugins", json()); }
    void Select(int row) { page->findChild<QListWidget*>("PluginsList")->setCurrentRow(row); }
    QPushButton* RemoveButton() { return page->findChild<QPushButton*>("RemovePluginButton"); }

    TempConfigDir                       dir;
    LogRecorder                         log;
    std::unique_ptr<ResourceManager>    resources;
    std::unique_ptr<PluginManager>      manager;
    std::unique_ptr<LumivexPluginsPage> page;
};

TEST_F(LumivexPluginsPageTest, InstallAsksBeforeReplacingAnInstalledFile)
{
    LumivexPluginsPage& plugins = Page();
    std::string         source  = Source("GoodPlugin");
    EXPECT_TRUE(plugins.InstallPlugin(source));
    ASSERT_EQ(manager->GetPluginCount(), 1u);
    EXPECT_NE(manager->GetPluginEntries()[0].plugin, nullptr);
    EXPECT_TRUE(fs::exists(Installed("GoodPlugin.so")));

    {
        ModalAnswers answers({QMessageBox::No});
        EXPECT_FALSE(plugins.InstallPlugin(source));
        ASSERT_EQ(answers.titles, std::vector<std::string>{"Replace Plugin"});
        EXPECT_EQ(answers.texts[0], "A plugin with this filename is already installed.  Are you sure you want to replace this plugin?");
        // After a No the plug-in that was running stays loaded.
        EXPECT_NE(manager->GetPluginEntries()[0].plugin, nullptr);
    }
    {
        ModalAnswers answers({QMessageBox::Yes});
        EXPECT_TRUE(plugins.InstallPlugin(source));
        EXPECT_EQ(answers.titles.size(), 1u);
        // Still one entry: the replacement takes the place of the old one instead of joining it.
        // The log line below shows that the running copy was unloaded on the way.
        ASSERT_EQ(manager->GetPluginCount(), 1u);
        EXPECT_NE(manager->GetPluginEntries()[0].plugin, nullptr);
        EXPECT_TRUE(log.Has(LL_TRACE, "[PluginManager] Plugin " + Installed("GoodPlugin.so").string() + " is active, unloading"));
    }

    // A name the scan would pass over is not installed at all.
    EXPECT_FALSE(plugins.InstallPlugin(Source("TwinAPlugin", "TwinAPlugin.so.1")));
    EXPECT_FALSE(fs::exists(Installed("TwinAPlugin.so.1")));
    EXPECT_TRUE(log.Has(LL_ERROR, "[LumivexPluginsPage] Failed to install plugin"));

    // A drop of three files of which one installs rebuilds the list.
    std::string missing = (dir.Path() / "source" / "Missing.so").string();
    // Emits the list's signal directly in place of a real drag and drop.
    emit plugins.findChild<LumivexPluginsList*>("PluginsList")
        ->PluginsDropped({missing, Source("OldApiPlugin"), Source("TwinAPlugin", "Twin.so.2")});
    // GoodPlugin from before plus OldApiPlugin. Missing.so does not exist and Twin.so.2 has the
    // wrong ending, yet neither failure may stop the third file or the rebuild, for which the test
    // makes no call of its own.
    EXPECT_EQ(plugins.Entries().size(), 2u);
}

TEST_F(LumivexPluginsPageTest, AnInstalledCopyIsWritableByItsOwnerOnly)
{
    std::string source = Source("GoodPlugin");
    // Source sets 0644, so the mode is widened afterwards. The installed copy must come out as
    // 0644 all the same, which shows that the mode is not taken over from the source file.
    fs::permissions(source, fs::perms(0666));
    // A link in the way is replaced, not written through.
    fs::path elsewhere = dir.Path() / "elsewhere.so";
    dir.WriteFile("elsewhere.so", "kept");
    // A copy that followed this link would overwrite elsewhere.so and lose the word "kept". No
    // ModalAnswers stands by, so the install must get past the link without asking.
    fs::create_symlink(elsewhere, Installed("GoodPlugin.so"));
    ASSERT_TRUE(Page().InstallPlugin(source));
    EXPECT_EQ(fs::status(Installed("GoodPlugin.so")).permissions(), fs::perms(0644));
    EXPECT_FALSE(fs::is_symlink(Installed("GoodPlugin.so")));
    EXPECT_EQ(dir.ReadFile("elsewhere.so").value_or(""), "kept");
    ASSERT_EQ(manager->GetPluginCount(), 1u);
    EXPECT_NE(manager->GetPluginEntries()[0].plugin, nullptr);

    // Only regular files are copied; a pipe is not waited on.
    fs::path pipe = dir.Path() / "source" / "Pipe.so";
    // Opening a pipe for reading blocks until a writer appears, so the file type has to be checked
    // before the open. The .so ending makes sure that the name is not what rules it out.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(page->InstallPlugin(pipe.string()));
    EXPECT_FALSE(fs::exists(Installed("Pipe.so")));
    EXPECT_TRUE(log.Has(LL_ERROR, "[LumivexPluginsPage] Failed to install plugin"));
}

TEST_F(LumivexPluginsPageTest, TheBoxWritesEnabledAndSwitchesThePlugin)
{
    ASSERT_TRUE(Page().InstallPlugin(Source("GoodPlugin")));
    // Rebuilds the entry widgets from the manager, so that the freshly installed plug-in has a box
    // to switch.
    page->RefreshList();
    ASSERT_EQ(page->Entries().size(), 1u);
    QCheckBox* box = page->Entries()[0]->findChild<QCheckBox*>("EnabledCheckBox");
    ASSERT_TRUE(box->isChecked());

    // A programmatic change emits the same toggle signal as a click by the user, so it runs the
    // page's handler.
    box->setChecked(false);
    EXPECT_EQ(Saved()["plugins"][0]["enabled"], false);
    EXPECT_EQ(Saved()["plugins"].size(), 1u);
    // The entry stays in the manager with a null plug-in pointer, which is how switched off
    // differs from removed.
    EXPECT_EQ(manager->GetPluginEntries()[0].plugin, nullptr);
    // The test plug-in brings one controller when loaded. It has to disappear on unloading and
    // come back when the box is ticked again.
    EXPECT_TRUE(resources->CopyRGBControllers().empty());

    box->setChecked(true);
    EXPECT_EQ(Saved()["plugins"][0]["enabled"], true);
    EXPECT_NE(manager->GetPluginEntries()[0].plugin, nullptr);
    EXPECT_EQ(resources->CopyRGBControllers().size(), 1u);
}

TEST_F(LumivexPluginsPageTest, RemoveMarksTheFileForTheNextStart)
{
    ASSERT_TRUE(Page().InstallPlugin(Source("GoodPlugin")));
    page->RefreshList();
    Select(0);
    ASSERT_TRUE(RemoveButton()->isEnabled());
    EXPECT_EQ(RemoveButton()->text(), "Remove Plugin");

    // The order matters: the first answer confirms the removal, the second closes the restart
    // notice.
    ModalAnswers answers({QMessageBox::Yes, QMessageBox::Ok});
    RemoveButton()->click();
    EXPECT_EQ(answers.titles, (std::vector<std::string>{"Remove Plugin", "Restart Needed"}));
    EXPECT_EQ(answers.texts.at(1), "The plugin will be fully removed after restarting Lumivex.");
    // The settings entry is dropped at once and the path is queued in plugins_remove, but the
    // plug-in stays loaded and listed for the rest of this run.
    EXPECT_EQ(Saved()["plugins"], json::array());
    EXPECT_EQ(Saved()["plugins_remove"], json::array({Installed("GoodPlugin.so").string()}));
    EXPECT_EQ(page->Entries().size(), 1u);
    EXPECT_NE(manager->GetPluginEntries()[0].plugin, nullptr);

    // Installed again before the restart, it is kept and loaded.
    {
        // The earlier answers object is still polling but has none left, so this box is answered
        // by the new one.
        ModalAnswers replace({QMessageBox::Yes});
        ASSERT_TRUE(page->InstallPlugin(Source("GoodPlugin")));
    }
    EXPECT_TRUE(fs::exists(Installed("GoodPlugin.so")));
    // Installing takes the path off the queue again; left there, the new file would still be
    // marked for removal.
    EXPECT_EQ(Saved()["plugins_remove"], json::array());
    ASSERT_EQ(manager->GetPluginCount(), 1u);
    EXPECT_NE(manager->GetPluginEntries()[0].plugin, nullptr);
}

TEST_F(LumivexPluginsPageTest, IncompatibleAndSystemEntriesCannotBeChanged)
{
    fs::copy_file(Source("OldApiPlugin"), Installed("OldApiPlugin.so"));
    fs::permissions(Installed("OldApiPlugin.so"), fs::perms(0644));
    // Scanned before the system plug-in is added, which makes the old plug-in row 0 and the system
    // one row 1.
    manager->ScanPluginDirectory(dir.Path() / "plugins", false);
    fs::path system = dir.Path() / "system";
    fs::create_directories(system);
    fs::permissions(system, fs::perms(0755));
    fs::copy_file(Source("GoodPlugin"), system / "GoodPlugin.so");
    fs::permissions(system / "GoodPlugin.so", fs::perms(0644));
    // The second argument marks the entry as a system plug-in, which the page later reports
    // through IsSystem.
    manager->AddPlugin(system / "GoodPlugin.so", true);

    // Filling the entries, boxes ticked, is no change of the user's.
    int  changes = 0;
    // Captures nothing and reaches the counter through its argument, so the same pair of function
    // and pointer can be named again to unregister it.
    auto count   = [](void* arg, unsigned int) { ++*static_cast<int*>(arg); };
    resources->GetSettingsManager()->RegisterSettingsManagerCallback(count, &changes);
    // Built between registering and unregistering, so a settings change caused by filling the
    // check boxes would be counted.
    Page();
    // Unregistered before the local counter goes out of scope, as the callback writes through its
    // address.
    resources->GetSettingsManager()->UnregisterSettingsManagerCallback(count, &changes);
    EXPECT_EQ(changes, 0);
    ASSERT_EQ(page->Entries().size(), 2u);
    LumivexPluginsEntry* old = page->Entries()[0];
    // An incompatible plug-in is still listed, with its API version in red and its box disabled,
    // so the user can see why it does not run.
    EXPECT_EQ(old->findChild<QLabel*>("APIVersionValue")->text(), "4");
    EXPECT_EQ(old->findChild<QLabel*>("APIVersionValue")->styleSheet(), "QLabel { color : red; }");
    EXPECT_FALSE(old->findChild<QCheckBox*>("EnabledCheckBox")->isEnabled());
    EXPECT_EQ(old->GetName(), "Old Plugin");

    Select(1);
    EXPECT_TRUE(page->Entries()[1]->IsSystem());
    EXPECT_FALSE(RemoveButton()->isEnabled());
    EXPECT_EQ(RemoveButton()->text(), "System Plugin - Cannot Remove");
    {
        ModalAnswers answers({QMessageBox::Yes});
        // A click on the disabled button would do nothing, so the slot is invoked by name. Even
        // after a Yes it must not queue a system plug-in for removal.
        QMetaObject::invokeMethod(page.get(), "on_RemovePluginButton_clicked");
        EXPECT_EQ(answers.titles.size(), 1u);
    }
    EXPECT_FALSE(resources->GetSettingsManager()->GetSettings("Plugins").contains("plugins_remove"));
}

}

namespace
{

TEST_F(LumivexPluginsPageTest, TheInvitationIsAWholeSentence)
{
    // No list is published: the sentence must not end waiting for a link.
    const QString text = Page().findChild<QLabel*>("LinkLabel")->text();
    // The label may be translated, so the ideographic full stop used in Chinese and Japanese text
    // counts as an ending too.
    EXPECT_TRUE(text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x3002))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("<a"))) << text.toStdString();
}

} // namespace
