#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

// Entries the walk leaves out by their name: neither reported nor, for a
// directory, opened. The list is comma-separated like the name patterns
// (with '*' and '?', only a-z folding to A-Z). An item without a '/' is
// matched against the name alone; one with a '/' against the path below the
// start directory ("build/out", "*/cache", "/build" for the top one only).
// An item ending in '/' leaves out directories only.
class WalkExclusions
{
public:
    WalkExclusions() = default;
    WalkExclusions(const QString& list, bool skipHidden);

    bool isEmpty() const { return m_patterns.empty() && !m_skipHidden; }
    // relativeDirectory: the listed directory below the start directory,
    // ending in '/', or empty for the start directory itself.
    bool isExcluded(QByteArrayView relativeDirectory, const char* name, bool directory) const;

private:
    struct Pattern
    {
        QString text;
        bool onPath = false;
        bool directoriesOnly = false;
    };

    std::vector<Pattern> m_patterns;
    bool m_skipHidden = false;
    bool m_anyOnPath = false;
};
