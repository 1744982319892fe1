/*
 * Keeps the document's past as a row of full states with a cursor, mIndex, on the live one; undo
 * and redo move the cursor and write that state back. Changes come in through the document's
 * signal or setPicture() and end in record(), which ignores, merges or appends them. While a Step
 * is open they only gather, and the outermost Step records them when it ends. Every state carries
 * an id, and the document counts as modified while the live id differs from the saved one.
 */
#include "model/document/DocumentHistory.h"

#include "platform/Logging.h"

using namespace Qt::StringLiterals;

namespace {
// "front cover left" -> "Front Cover Left": step names read like menu captions.
QString titleCase(const QString &words)
{
    QString out = words;
    bool start = true;
    for (QChar &c : out) {
        if (start)
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}
} // namespace

DocumentHistory::DocumentHistory(Document &document, QObject *parent)
    : QObject(parent), mDocument(document)
{
    // The base state is no step and has no name; it gives mIndex an entry to point at. Its id is
    // taken as saved, so a new history starts unmodified.
    mStates.push_back({{mDocument.content(), {}}, {}, mNextId++, {}});
    mSavedId = mStates.front().id;
    mFollow = connect(&mDocument, &Document::changed, this, &DocumentHistory::documentChanged);
}

DocumentHistory::~DocumentHistory()
{
    // The QObject base would cut the connection only after the members here are destroyed, so it
    // is cut while they still exist.
    disconnect(mFollow);
}

QString DocumentHistory::partName(Document::Part part, int index)
{
    switch (part) {
    case Document::Part::Field:
        return titleCase(QString(LayoutFields::at(LayoutRecord::Line(index)).accessible));
    case Document::Part::Label: return u"Label Shape"_s;
    case Document::Part::Fill: return titleCase(PaneFiles::caption(index)) + u" Fill"_s;
    case Document::Part::Text: return u"Text"_s;
    case Document::Part::Tracks: return u"Track List"_s;
    }
    return {};
}

QString DocumentHistory::pictureName(int pane)
{
    return titleCase(PaneFiles::caption(pane)) + u" Picture"_s;
}

void DocumentHistory::setLimit(int steps)
{
    mLimit = std::max(1, steps);
    trim();
    Q_EMIT stepsChanged();
}

void DocumentHistory::reset(Pictures pictures)
{
    // Read before the states go, since isModified() looks at the live entry. The new base gets a
    // fresh id, never a used one, so it cannot be mistaken for an older state.
    const bool wasModified = isModified();
    mStates.clear();
    mStates.push_back({{mDocument.content(), pictures}, {}, mNextId++, {}});
    mIndex = 0;
    mOpenPictures = pictures;
    mSavedId = mStates.front().id;
    Q_EMIT stepsDropped();
    Q_EMIT stepsChanged();
    tell(wasModified);
}

void DocumentHistory::setPicture(int pane, const Picture &picture)
{
    if (pane < 0 || pane >= PaneFiles::count)
        return;
    // Inside a Step the picture waits in mOpenPictures, as pictures() still gives the state from
    // before the Step.
    if (mOpen > 0) {
        mOpenPictures[std::size_t(pane)] = picture;
        return;
    }
    Pictures now = pictures();
    now[std::size_t(pane)] = picture;
    record(pictureName(pane), {}, now);
}

DocumentHistory::Step DocumentHistory::step(const QString &name)
{
    // Only the outermost Step sets the name and the starting pictures. Sealing here means that
    // typing after the Step starts anew even when the Step changed nothing.
    if (mOpen++ == 0) {
        mOpenName = name;
        mOpenPictures = pictures();
        seal();
    }
    return Step(this);
}

void DocumentHistory::endStep()
{
    // The count must be back at zero before anything is recorded; an inner Step just lowers it.
    if (mOpen == 0 || --mOpen > 0)
        return;
    record(mOpenName, {}, mOpenPictures);
}

void DocumentHistory::seal()
{
    mStates[mIndex].mergeKey.clear();
}

void DocumentHistory::documentChanged(Document::Part part, int index)
{
    // Writing a state back during undo or redo makes the document signal too; recording that would
    // add a step and cut off redo.
    if (mRestoring || mOpen > 0)
        return;
    // Only fields get a key, such as "field 3". An empty key never merges, so two fill changes in
    // a row are two steps.
    const QString key = part == Document::Part::Field ? u"field %1"_s.arg(index) : QString();
    record(partName(part, index), key, pictures());
}

void DocumentHistory::record(const QString &name, const QString &mergeKey, const Pictures &pictures)
{
    const Document::Content &content = mDocument.content();
    Entry &current = mStates[mIndex];
    if (current.state.content == content && current.state.pictures == pictures)
        return;
    const bool wasModified = isModified();
    // A key survives only on the last entry, because appending and moving both seal the entry they
    // leave. So a match means there is no redo, and pop_back() below removes the live entry
    // itself. Example: a field goes from 10 to 12 to 125 in one step; typed back to 10, it equals
    // the entry before, the step vanishes and the older id is live again.
    if (!mergeKey.isEmpty() && current.mergeKey == mergeKey && mIndex > 0) {
        const State &before = mStates[mIndex - 1].state;
        if (before.content == content && before.pictures == pictures) {
            // Typed back to what it was: no step at all.
            mStates.pop_back();
            --mIndex;
        } else {
            current.state.content = content;
            // An id stands for one content, so a merged step takes a new one.
            current.id = mNextId++;
        }
    } else {
        seal();
        // What redo had is gone, and the pictures only it needed with it.
        const bool forgotten = canRedo();
        mStates.erase(mStates.begin() + std::ptrdiff_t(mIndex) + 1, mStates.end());
        mStates.push_back({{content, pictures}, name, mNextId++, mergeKey});
        ++mIndex;
        trim();
        if (forgotten)
            Q_EMIT stepsDropped();
    }
    Q_EMIT stepsChanged();
    tell(wasModified);
}

void DocumentHistory::trim()
{
    // A limit of 2 allows 3 states, the base being one. With 4 states and mIndex 3, the front goes
    // and mIndex becomes 2. Once mIndex is 0 the farthest redo goes instead, so the live state is
    // never dropped.
    bool dropped = false;
    while (mStates.size() > std::size_t(mLimit) + 1) {
        if (mIndex > 0) {
            mStates.pop_front();
            --mIndex;
        } else {
            mStates.pop_back();
        }
        dropped = true;
    }
    if (dropped)
        Q_EMIT stepsDropped();
}

bool DocumentHistory::dropOldest()
{
    // At index 0 only redo steps can be left, and those are not touched. Otherwise the second
    // state becomes the new base.
    if (mIndex == 0)
        return false;
    mStates.pop_front();
    --mIndex;
    Q_EMIT stepsDropped();
    Q_EMIT stepsChanged();
    return true;
}

QString DocumentHistory::undoName() const
{
    return canUndo() ? mStates[mIndex].name : QString();
}

QString DocumentHistory::redoName() const
{
    // A name belongs to the step that led to its entry, so redo takes it from the next entry and
    // undo from the live one.
    return canRedo() ? mStates[mIndex + 1].name : QString();
}

bool DocumentHistory::undo()
{
    return canUndo() && go(mIndex - 1);
}

bool DocumentHistory::redo()
{
    return canRedo() && go(mIndex + 1);
}

bool DocumentHistory::go(std::size_t to)
{
    // An open Step has changes not yet recorded, which moving away would lose.
    if (mOpen > 0)
        return false;
    seal();
    const bool wasModified = isModified();
    const Pictures before = pictures();
    const State &target = mStates[to].state;
    bool restored = true;
    mRestoring = true;
    mDocument.setContent(target.content);
    for (int pane = 0; pane < PaneFiles::count; ++pane) {
        const Picture &picture = target.pictures[std::size_t(pane)];
        // Panes that already show the target's picture are left alone, which spares reloading
        // them.
        if (picture == before[std::size_t(pane)] || !mRestorer)
            continue;
        if (!mRestorer(pane, picture)) {
            qCWarning(lcPictures) << "pane" << pane + 1 << "could not show" << picture.kept
                                  << "again";
            restored = false;
        }
    }
    mRestoring = false;
    // The cursor moves even when a picture failed, as the content has already been put back.
    mIndex = to;
    Q_EMIT stepsChanged();
    tell(wasModified);
    return restored;
}

void DocumentHistory::markSaved()
{
    // Without the seal, further typing could merge into the saved entry and alter it.
    seal();
    const bool wasModified = isModified();
    mSavedId = mStates[mIndex].id;
    tell(wasModified);
}

void DocumentHistory::tell(bool wasModified)
{
    if (isModified() != wasModified)
        Q_EMIT modifiedChanged(isModified());
}

// Redo states count as well, and so do pictures set in a Step still open, which no state holds
// yet.
QStringList DocumentHistory::keptFiles() const
{
    QStringList files;
    const auto add = [&files](const Pictures &pictures) {
        for (const Picture &p : pictures)
            if (!p.kept.isEmpty() && !files.contains(p.kept))
                files << p.kept;
    };
    for (const Entry &e : mStates)
        add(e.state.pictures);
    if (mOpen > 0)
        add(mOpenPictures);
    return files;
}
