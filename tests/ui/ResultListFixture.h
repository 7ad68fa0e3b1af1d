#pragma once

#include "model/CHint.h"
#include "document/CVaremoDoc.h"
#include "model/HintCodes.h"
#include "ui/CVaremoView.h"
#include "ui/ResultTableModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

// A document with a result list whose message boxes are recorded; the
// question is answered with `answer`.
class ResultListFixture : public ::testing::Test
{
protected:
    ResultListFixture()
    {
        view.SetMessageBoxes(
            [this](const QString& question) {
                questions.append(question);
                return answer;
            },
            [this](const QString& text) { errors.append(text); });
        QObject::connect(&view, &CVaremoView::fileCountChanged, [this](int count) { counts.append(count); });
    }

    static CHint resultHint(const QString& path, std::uint64_t size = 0)
    {
        CHint hint;
        hint.m_bValid = true;
        hint.m_strPath = path;
        hint.m_nSize = size;
        hint.m_dtModified = COleDateTime(2026, 12, 6, 17, 4, 9);
        return hint;
    }
    void announce(CHint hint) { doc.UpdateAllViews(nullptr, HINT_ADD_RESULT, &hint); }
    // Announces the paths and lets the event loop take them in.
    void addRows(const QStringList& paths)
    {
        for (const QString& path : paths)
            announce(resultHint(path));
        QCoreApplication::processEvents();
    }
    QString cell(int row, int column) const { return model().data(model().index(row, column)).toString(); }
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < model().rowCount(); ++row)
            texts.append(cell(row, column));
        return texts;
    }
    void selectRows(std::initializer_list<int> rows)
    {
        view.clearSelection();
        for (int row : rows)
            view.selectionModel()->select(model().index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    const ResultTableModel& model() const { return view.Rows(); }

    CVaremoDoc doc;
    CVaremoView view{doc};
    bool answer = true;
    QStringList questions;
    QStringList errors;
    QList<int> counts;
};
