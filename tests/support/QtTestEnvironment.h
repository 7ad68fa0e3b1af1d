#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

// One QApplication for a widget test program, deleted before the static
// destructors run: Qt's own globals are gone by then. Without a display the
// offscreen platform is used, so the binary also runs outside CTest. The
// data home is a directory of the program's own: whatever a window moves to
// the trash never reaches the user's.
class QtTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "varemo-test";
        static char* argv[] = {name, nullptr};
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QApplication::instance())
            m_app = std::make_unique<QApplication>(argc, argv);
        m_dataHome = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome->path()));
    }
    void TearDown() override
    {
        m_dataHome.reset();
        m_app.reset();
    }

private:
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<QTemporaryDir> m_dataHome;
};

// Registers the environment once per test program that includes this header.
inline const auto* const qtTestEnvironment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);
