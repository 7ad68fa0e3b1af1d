#pragma once

#include <QString>

// The path of a file of the document corpus (tests/fixtures/
// make-documents.py), written once per build folder and version of the
// script. Fails the test when it cannot be made.
QString DocumentFixture(const QString& name);
