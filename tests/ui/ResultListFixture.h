/*
 * Test base for the result list: a view over a fresh document whose question and message boxes are
 * replaced by stubs logging into `questions` and `errors`, and whose file-count signal is logged
 * into `counts`. Helpers add rows, sort or click a header, and then wait for the background sort
 * to finish before cells are read back through the model.
 */
#pragma once

#include "UiTestSupport.h"
#include "document/CVaremoDoc.h"
#include "model/SortKey.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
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
        // Each emission appends, so `counts.back()` is the latest count after a change.
        QObject::connect(&view, &ResultListView::fileCountChanged, [this](int count) { counts.append(count); });
    }

    void announce(ResultRow row) { view.Rows().AppendRows({std::move(row)}); }
    void addRows(const QStringList& paths)
    {
        std::vector<ResultRow> rows;
        for (const QString& path : paths)
            rows.push_back(MakeRow(path));
        view.Rows().AppendRows(std::move(rows));
    }
    // Sorts as the list does, in the background, and waits for the order.
    void sortBy(const SortKey* keys)
    {
        view.SortBy(keys);
        // SortBy returns before the order is in place; reading columns earlier would see the
        // unsorted rows.
        ASSERT_TRUE(WaitUntil([this] { return !view.Rows().isSorting(); }));
    }
    void clickHeader(int column)
    {
        // Emits the header's click signal directly, so the view's handler runs as for a mouse
        // click without a shown window.
        emit view.horizontalHeader()->sectionClicked(column);
        ASSERT_TRUE(WaitUntil([this] { return !view.Rows().isSorting(); }));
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
        // Replaces any earlier selection; each index selects its whole row.
        view.clearSelection();
        for (int row : rows)
            view.selectionModel()->select(model().index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    const ResultTableModel& model() const { return view.Rows(); }

    CVaremoDoc doc;
    ResultListView view {doc};
    bool answer = true;
    QStringList questions;
    QStringList errors;
    QList<int> counts;
};
