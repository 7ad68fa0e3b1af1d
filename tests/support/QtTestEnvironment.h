#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

// One QApplication for a widget test program, deleted before the static
// destructors run: Qt's own globals are gone by then. Without a display the
// offscreen platform is used, so the binary also runs outside CTest.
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
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

// Registers the environment once per test program that includes this header.
inline const auto* const qtTestEnvironment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);
