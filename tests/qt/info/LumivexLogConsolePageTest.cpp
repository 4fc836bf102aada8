/*
 * Tests the log console page against the process-wide log manager. Messages logged while a page
 * exists reach it through a callback that only queues them, so the tests process pending events
 * before they look for new lines; a page built later shows the list the manager has kept. The
 * fixture switches that list on and empties it, because the manager outlives the single test.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QComboBox>
#include <QPushButton>
#include <QTextEdit>

#include <nlohmann/json.hpp>

#include "LogManager.h"
#include "LumivexLogConsolePage.h"
#include "QtTestApp.h"
#include "TempConfigDir.h"

namespace
{

// The log is process-wide: each case starts at level Info with an empty list
// and gives the level back.
class LogConsolePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        // Read before Configure below overwrites it.
        saved_level = LogManager::Get()->GetLogLevel();
        // The console list is kept only while "log_console" is on.
        LogManager::Get()->Configure(nlohmann::json{{"log_file", false}, {"log_console", true}, {"loglevel", static_cast<unsigned int>(LL_INFO)}},
                                     dir.Path().string());
        LogManager::Get()->ClearMessages();
    }
    void TearDown() override
    {
        LogManager::Get()->Configure(nlohmann::json{{"log_file", false}, {"loglevel", saved_level}}, dir.Path().string());
        LogManager::Get()->ClearMessages();
    }

    static QString Text(LumivexLogConsolePage& page) { return page.findChild<QTextEdit*>("TextEditLog")->toPlainText(); }

    TempConfigDir dir;
    unsigned int  saved_level = LL_INFO;
};

TEST_F(LogConsolePageTest, ShowsWhatPassesTheLevelAtArrival)
{
    LumivexLogConsolePage page;
    auto*                 level = page.findChild<QComboBox*>("ComboBoxLogLevel");
    ASSERT_EQ(level->count(), 7);
    EXPECT_EQ(level->currentText().toStdString(), "Info");

    LOG_WARNING("console warning");
    LOG_DEBUG("console debug one");
    LOG_DIALOG("console dialog");
    ProcessPendingEvents();
    // The exact match shows that the debug line was filtered at level Info and that the dialog
    // message stays off the page.
    EXPECT_EQ(Text(page).toStdString(), "[Warning] console warning");

    // The combo box index is the level's number, which the check on the manager confirms.
    level->setCurrentIndex(LL_TRACE);
    EXPECT_EQ(LogManager::Get()->GetLogLevel(), static_cast<unsigned int>(LL_TRACE));
    LOG_DEBUG("console debug two");
    LOG_DIALOG("console dialog two");
    ProcessPendingEvents();
    const QString text = Text(page);
    // Raising the level is not retroactive: this line was dropped on arrival.
    EXPECT_FALSE(text.contains(QStringLiteral("console debug one")));
    EXPECT_FALSE(text.contains(QStringLiteral("dialog")));
    // The level name is padded to seven characters, the length of "Warning".
    EXPECT_TRUE(text.contains(QStringLiteral("[Debug  ] console debug two")));
}

TEST_F(LogConsolePageTest, LineFromAnotherThreadArrivesQueued)
{
    LumivexLogConsolePage page;
    std::thread           logger([] { LOG_ERROR("from the worker"); });
    // After join the line has been logged for certain, so its absence from the page can only come
    // from the queueing.
    logger.join();
    EXPECT_FALSE(Text(page).contains(QStringLiteral("from the worker"))) << "the callback only queues";
    ProcessPendingEvents();
    EXPECT_TRUE(Text(page).contains(QStringLiteral("[Error  ] from the worker")));
}

TEST_F(LogConsolePageTest, ClearEmptiesThePageAndTheLog)
{
    LOG_INFO("before the page");
    LOG_VERBOSE("too verbose");
    {
        LumivexLogConsolePage page;
        // No events are processed here: the page is filled from the kept list while it is built.
        EXPECT_EQ(Text(page).toStdString(), "[Info   ] before the page");
        page.findChild<QPushButton*>("ButtonClear")->click();
        EXPECT_TRUE(Text(page).isEmpty());
    }
    for(const PLogMessage& message : LogManager::Get()->GetMessages())
    {
        EXPECT_EQ(message->buffer.find("before the page"), std::string::npos);
    }
    LumivexLogConsolePage later;
    EXPECT_TRUE(Text(later).isEmpty());
}

}
