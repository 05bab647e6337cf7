/*
 * Builds the whole program on a fresh program folder, with recorders standing in for message boxes
 * and opened links and a fixed clock, then drives it as the doctor would. The constructor only
 * builds the Application. Starting, logging in and opening windows are the test's to do: logIn()
 * does start plus login, and openWindow() logs in itself when there is no main window yet. Windows
 * are reached by emitting the main window's signals, clicking its card buttons or triggering its
 * named menu actions, and are then read back from the Application.
 */
#pragma once

#include "AboutBox.h"
#include "Application.h"
#include "ClickLabel.h"
#include "Clock.h"
#include "DrugCatalogueWindow.h"
#include "FixedClock.h"
#include "HistoryCardWindow.h"
#include "InfusionCardWindow.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "NameCatalogueWindow.h"
#include "OnScreenKeyboard.h"
#include "OutpatientLogWindow.h"
#include "SetCatalogueWindow.h"
#include "SettingsWindow.h"
#include "StatisticsWindow.h"
#include "TemplateCatalogueWindow.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace qelvaro::test {

// The whole program (the composition of its windows) over a fresh program folder; tests that
// include this link qelvaro_app. start() and the login are the test's to call, or logIn() for both.
struct RunningProgram {
    // Declared before app: members are destroyed in reverse order, so the Application goes first
    // while the folder, recorders and clock it was given still exist.
    TempProgramFolder folder;
    MessageRecorder messages;
    UrlRecorder urls;
    FixedClock clock{QDateTime(QDate(2026, 12, 5), QTime(17, 30))};
    std::unique_ptr<Application> app;

    RunningProgram()
    {
        // Puts a file at the executable's path before the Application is built over the folder's
        // paths.
        writeFile(folder.paths().executable, "program bytes");
        app = std::make_unique<Application>(folder.paths(), messages, urls, clock);
    }

    void logIn(const QString& password = QStringLiteral("586"))
    {
        // Starts the program, types the password into the login window's first line edit and
        // presses Return; whether that logs in is left to the program.
        app->start();
        QLineEdit* entry = app->loginWindow()->findChild<QLineEdit*>();
        QTest::keyClicks(entry, password);
        QTest::keyClick(entry, Qt::Key_Return);
    }

    MainWindow& main() { return *app->mainWindow(); }
    // Looks up a main-window menu action by the name passed, as in the table in openWindow().
    QAction* action(const char* name) { return main().menuAction(QString::fromLatin1(name)); }

    // Opens a window of the program the way the doctor does (logging in first if no one has):
    // "login", "main", "about", "settings", "keyboard", "infusion card", "history card", or a
    // menu's window: "drugs", "diagnoses", "addresses", "sets", "templates", "log", "statistics".
    QWidget* openWindow(const QString& name)
    {
        // The login window is returned after start alone, with no login attempted.
        if (name == u"login") {
            app->start();
            return app->loginWindow();
        }
        // Every other name needs the main window, so a login with the default password comes
        // first.
        if (!app->mainWindow())
            logIn();
        MainWindow& window = main();
        if (name == u"main")
            return &window;
        if (name == u"about") {
            // The signal is emitted directly rather than through a menu click, and the window is
            // then read back from the Application.
            emit window.aboutRequested();
            return app->aboutBox();
        }
        if (name == u"settings") {
            emit window.settingsRequested();
            return app->settingsWindow();
        }
        if (name == u"keyboard") {
            // Emits the link's clicked signal; the keyboard returned is the first OnScreenKeyboard
            // found among the main window's children.
            emit window.softKeyboardLink()->clicked();
            return window.findChild<OnScreenKeyboard*>();
        }
        if (name == u"infusion card" || name == u"history card") {
            QTest::mouseClick(window.cardButton(name == u"history card" ? CardButton::History : CardButton::InfusionCard),
                              Qt::LeftButton);
            // The cast gives both branches the common type QWidget*, since the two card window
            // pointer types differ.
            return name == u"history card" ? static_cast<QWidget*>(app->historyCardWindow())
                                           : app->infusionCardWindow();
        }
        // Each row holds the name a test passes, the menu action's name and a getter for the
        // window it opens; captureless lambdas convert to these plain function pointers.
        const struct {
            const char16_t* name;
            const char* action;
            QWidget* (*window)(const Application&);
        } byMenu[] = {
            {u"drugs", "actionDrugs", [](const Application& a) -> QWidget* { return a.drugWindow(); }},
            {u"diagnoses", "actionDiagnoses", [](const Application& a) -> QWidget* { return a.diagnosisWindow(); }},
            {u"addresses", "actionAddresses", [](const Application& a) -> QWidget* { return a.addressWindow(); }},
            {u"sets", "actionSets", [](const Application& a) -> QWidget* { return a.setWindow(); }},
            {u"templates", "actionHistoryTemplates", [](const Application& a) -> QWidget* { return a.templateWindow(); }},
            {u"log", "actionOutpatientLog", [](const Application& a) -> QWidget* { return a.outpatientLogWindow(); }},
            {u"statistics", "actionStatistics", [](const Application& a) -> QWidget* { return a.statisticsWindow(); }},
        };
        for (const auto& entry : byMenu) {
            if (name == entry.name) {
                // The window is fetched only after the trigger, once the action has run.
                action(entry.action)->trigger();
                return entry.window(*app);
            }
        }
        // An unknown name gives nullptr, after any login above has already happened.
        return nullptr;
    }
};

}  // namespace qelvaro::test
