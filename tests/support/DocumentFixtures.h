#pragma once

#include <QString>

// The path of a file of the document corpus (tests/fixtures/
// make-documents.py), written once per test process into a temporary
// folder. Fails the test when the corpus cannot be made.
QString DocumentFixture(const QString& name);
