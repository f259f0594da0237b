#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace qins::apptest {

// Points HOME and XDG_CONFIG_HOME into folder, so that the settings the window writes never
// touch the user's. Call before the QApplication is made.
void UsePrivateHome(const QString& folder);
// Keeps the offscreen platform's warnings about features it lacks out of the test output.
void DropPlatformNoise();

template <class TestObject> int RunAppTest(int argc, char** argv) {
    const QTemporaryDir home; // removed, with the settings written there, when the test ends
    UsePrivateHome(home.path());
    DropPlatformNoise();
    QApplication app(argc, argv);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace qins::apptest

#define QINS_APP_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char** argv) {                                                              \
        return qins::apptest::RunAppTest<TestObject>(argc, argv);                                  \
    }
