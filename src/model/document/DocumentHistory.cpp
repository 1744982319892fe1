/*
 * Keeps undo and redo as a row of whole-document snapshots in mStates, with mIndex on the one the
 * document shows. A change reaches documentChanged(), and record() then compares the live content
 * with the current snapshot and merges, drops or appends. Undo and redo both run through go(),
 * which writes a snapshot back while mRestoring mutes the signals this causes. Snapshot 0 is the
 * base and belongs to no step, so n steps need n + 1 snapshots. Whether the document is modified
 * is decided by comparing ids, not contents.
 */
#include "model/document/DocumentHistory.h"

#include "model/settings/PaneFiles.h"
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
    // The base state has no name, since no step led to it. Its id is also the saved one, so a new
    // history reads as unmodified.
    mStates.push_back({mDocument.content(), {}, mNextId++, {}});
    mSavedId = mStates.front().id;
    mFollow = connect(&mDocument, &Document::changed, this, &DocumentHistory::documentChanged);
}

DocumentHistory::~DocumentHistory()
{
    // QObject's own destructor would cut the connection only after the members are gone; until
    // then a change could still reach documentChanged().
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
    case Document::Part::Booklet: return u"Booklet"_s;
    case Document::Part::Picture: return pictureName(index);
    case Document::Part::Rows:
        // For Rows the index is a part: the label's rows are discs, those of the others are parts.
        return index == CoverParts::index(CoverPart::Label) ? u"Discs"_s : u"Parts"_s;
    case Document::Part::Colour: return titleCase(PaneFiles::caption(index)) + u" Colour"_s;
    }
    return {};
}

QString DocumentHistory::pictureName(int part)
{
    return titleCase(PaneFiles::caption(part)) + u" Picture"_s;
}

QString DocumentHistory::placementName(PicturePlacement::Change change, int part)
{
    const auto verb = [change] {
        switch (change) {
        case PicturePlacement::Change::Move: return u"Move "_s;
        case PicturePlacement::Change::Zoom: return u"Zoom "_s;
        case PicturePlacement::Change::Turn: return u"Turn "_s;
        case PicturePlacement::Change::Mirror: return u"Mirror "_s;
        case PicturePlacement::Change::Centre: return u"Centre "_s;
        }
        return QString();
    };
    return verb() + pictureName(part);
}

void DocumentHistory::setLimit(int steps)
{
    // At least one step stays: a limit of 0 becomes 1, which is two snapshots.
    mLimit = std::max(1, steps);
    trim();
    Q_EMIT stepsChanged();
}

void DocumentHistory::reset()
{
    // Read before the states go, because isModified() looks at mStates[mIndex].
    const bool wasModified = isModified();
    mStates.clear();
    mStates.push_back({mDocument.content(), {}, mNextId++, {}});
    mIndex = 0;
    mSavedId = mStates.front().id;
    Q_EMIT stepsDropped();
    Q_EMIT stepsChanged();
    tell(wasModified);
}

DocumentHistory::Step DocumentHistory::step(const QString &name)
{
    // Only the outermost Step sets the name. Sealing here means that typing after a Step that
    // changed nothing still starts a new step.
    if (mOpen++ == 0) {
        mOpenName = name;
        seal();
    }
    return Step(this);
}

void DocumentHistory::endStep()
{
    // With two nested Steps the inner end takes mOpen from 2 to 1 and returns; the outer one takes
    // it to 0 and records.
    if (mOpen == 0 || --mOpen > 0)
        return;
    record(mOpenName, {});
}

void DocumentHistory::seal()
{
    mStates[mIndex].mergeKey.clear();
}

void DocumentHistory::documentChanged(Document::Part part, int index)
{
    // Signals from go() must not become steps, and an open Step is compared once as a whole, in
    // endStep().
    if (mRestoring || mOpen > 0)
        return;
    // Only fields get a key, such as "field 3"; an empty key never merges.
    const QString key = part == Document::Part::Field ? u"field %1"_s.arg(index) : QString();
    record(partName(part, index), key);
}

void DocumentHistory::record(const QString &name, const QString &mergeKey)
{
    const Document::Content &content = mDocument.content();
    Entry &current = mStates[mIndex];
    if (current.content == content)
        return;
    const bool wasModified = isModified();
    // Only the newest state can hold a key, as record() and go() seal the current one before
    // moving on, so nothing to redo lies behind it. The index check matters after dropOldest(),
    // which can leave a keyed state as the base.
    if (!mergeKey.isEmpty() && current.mergeKey == mergeKey && mIndex > 0) {
        // Typing 15, 16, 15 ends here: the state with 16 goes, and the older state returns with
        // its id, so a saved document reads as unmodified again.
        if (mStates[mIndex - 1].content == content) {
            // Typed back to what it was: no step at all.
            mStates.pop_back();
            --mIndex;
        } else {
            current.content = content;
            current.id = mNextId++;
        }
    } else {
        seal();
        // What redo had is gone, and the pictures only it needed with it.
        const bool forgotten = canRedo();
        // With five states and mIndex at 2, states 3 and 4 go and the new one becomes state 3.
        mStates.erase(mStates.begin() + std::ptrdiff_t(mIndex) + 1, mStates.end());
        mStates.push_back({content, name, mNextId++, mergeKey});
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
    bool dropped = false;
    // The extra one is the base state.
    while (mStates.size() > std::size_t(mLimit) + 1) {
        // Undo steps go first, from the front. At index 0 only redo steps are left, so the
        // farthest goes. With limit 1, four states and mIndex 1, one goes from the front and one
        // from the back; the current state stays.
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
    // Not while a step is being put back, which would move the steps from under it.
    if (mIndex == 0 || mRestoring)
        return false;
    // The next state becomes the base. The index moves down with it and so stays on the same
    // content.
    mStates.pop_front();
    --mIndex;
    Q_EMIT stepsDropped();
    Q_EMIT stepsChanged();
    return true;
}

QString DocumentHistory::undoName() const
{
    // A state carries the name of the step that led to it, so undo reads the current state and
    // redo the one after.
    return canUndo() ? mStates[mIndex].name : QString();
}

QString DocumentHistory::redoName() const
{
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
    // Moving the index inside an open Step would make endStep() compare with the wrong state.
    if (mOpen > 0)
        return false;
    seal();
    const bool wasModified = isModified();
    // Copied before setContent() replaces it; the loop below needs the old pictures to see which
    // panes differ.
    const Document::Content before = mDocument.content();
    const Document::Content &target = mStates[to].content;
    bool restored = true;
    mRestoring = true;
    mDocument.setContent(target);
    // Only the rows in the panes' places are shown; the others print from files of their own.
    for (const Document::PartContent &part : target.parts.first(CoverParts::count)) {
        const PartPicture &picture = part.picture;
        const PartPicture &was = before.picture(part.part);
        if ((!picture.showsOther(was) && picture.kept == was.kept) || !mRestorer)
            continue;
        if (!mRestorer(part.part, picture)) {
            qCWarning(lcPictures) << "pane" << CoverParts::index(part.part) + 1 << "could not show"
                                  << picture.kept << "again";
            restored = false;
        }
    }
    mRestoring = false;
    // Moves even when a picture failed, because the document already holds the target's content.
    mIndex = to;
    Q_EMIT stepsChanged();
    tell(wasModified);
    return restored;
}

void DocumentHistory::markSaved()
{
    // Later typing must open a new step, so that the saved state stays as it is and undo can
    // return to it.
    seal();
    const bool wasModified = isModified();
    mSavedId = mStates[mIndex].id;
    tell(wasModified);
}

void DocumentHistory::tell(bool wasModified)
{
    // Callers take wasModified before they touch the states or the saved id, so the signal goes
    // out only when the answer flips.
    if (isModified() != wasModified)
        Q_EMIT modifiedChanged(isModified());
}

QStringList DocumentHistory::keptFiles() const
{
    QStringList files;
    const auto add = [&files](const Document::Content &content) {
        for (const Document::PartContent &part : content.parts)
            if (const QString &kept = part.picture.kept; !kept.isEmpty() && !files.contains(kept))
                files << kept;
    };
    for (const Entry &e : mStates)
        add(e.content);
    // What the document shows now, while a Step is open or when no step took it.
    add(mDocument.content());
    return files;
}
