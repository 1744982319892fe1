#pragma once

#include "model/document/Document.h"
#include "model/document/PicturePlacement.h"

#include <QObject>
#include <QString>
#include <deque>
#include <functional>

// Undo and redo of every change to the document: each change is a step with a name, kept as
// a snapshot of the whole Content (its strings and lists are shared between snapshots, so a
// step costs little more than what it changed), the parts' pictures with it: each names a
// copy that stays readable while the step is kept.
//
// A change the document tells of becomes a step of its own, named after what changed
// ("Front Cover Left", "Back Cover Fill", "Label Shape", "Text", "Track List"). Typing in one
// field is one step: changes of the same field merge into the last step until seal() (the
// field lost the focus), another change, an undo or a save. A command that changes several
// things at once (a preset, a layout file, Reset All) opens a Step with its own name, and all
// it changes is one step.
class DocumentHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultLimit = 500;

    explicit DocumentHistory(Document &document, QObject *parent = nullptr);
    ~DocumentHistory() override;

    // Puts a part's picture back into its pane (the document holds it already); false when it
    // could not (the pane keeps what it shows).
    using PictureRestorer = std::function<bool(CoverPart part, const PartPicture &picture)>;
    void setPictureRestorer(PictureRestorer restorer) { mRestorer = std::move(restorer); }

    // How many steps are kept; the oldest go first.
    void setLimit(int steps);
    [[nodiscard]] int limit() const { return mLimit; }

    // Forgets every step: what the document holds now is where undo stops.
    void reset();

    // Everything changed while a Step is open is one step with its name; nested Steps join the
    // outer one. Nothing changed, no step.
    class [[nodiscard]] Step
    {
    public:
        Step(Step &&other) noexcept : mHistory(std::exchange(other.mHistory, nullptr)) {}
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;
        Step &operator=(Step &&) = delete;
        ~Step()
        {
            if (mHistory)
                mHistory->endStep();
        }

    private:
        friend class DocumentHistory;
        explicit Step(DocumentHistory *history) : mHistory(history) {}
        DocumentHistory *mHistory;
    };
    Step step(const QString &name);

    // The step being typed is complete: the next change starts a new one.
    void seal();

    [[nodiscard]] bool canUndo() const { return mIndex > 0; }
    [[nodiscard]] bool canRedo() const { return mIndex + 1 < mStates.size(); }
    [[nodiscard]] QString undoName() const;
    [[nodiscard]] QString redoName() const;
    // How many steps undo can go back.
    [[nodiscard]] int undoSteps() const { return int(mIndex); }
    // False when a picture could not be put back; the step is undone (or redone) all the same.
    bool undo();
    bool redo();

    // The document as it is now is what its file holds.
    void markSaved();
    // Changed since markSaved() (or since reset(), when never saved).
    [[nodiscard]] bool isModified() const { return mStates[mIndex].id != mSavedId; }

    // Every kept picture file a step still refers to.
    [[nodiscard]] QStringList keptFiles() const;
    // Drops the oldest step; false when there is none.
    bool dropOldest();

    // The name a change of this part gets when no Step names it.
    [[nodiscard]] static QString partName(Document::Part part, int index);
    [[nodiscard]] static QString pictureName(int part);
    // A step that places a part's picture by hand: "Turn Front Cover Picture".
    [[nodiscard]] static QString placementName(PicturePlacement::Change change, int part);

Q_SIGNALS:
    // The steps or their names changed: menus showing them follow.
    void stepsChanged();
    void modifiedChanged(bool modified);
    // Steps were forgotten (the bound, a reset): their kept pictures may go.
    void stepsDropped();

private:
    struct Entry
    {
        Document::Content content;
        QString name; // of the step that led here
        quint64 id = 0;
        QString mergeKey; // typing that may still join this step
    };

    void documentChanged(Document::Part part, int index);
    void endStep();
    // Adds the live state as a step, or merges it into the last one.
    void record(const QString &name, const QString &mergeKey);
    bool go(std::size_t to);
    void trim();
    void tell(bool wasModified);

    Document &mDocument;
    std::deque<Entry> mStates;
    std::size_t mIndex = 0;
    int mLimit = defaultLimit;
    quint64 mNextId = 1;
    quint64 mSavedId = 0;
    int mOpen = 0;
    QString mOpenName;
    bool mRestoring = false;
    PictureRestorer mRestorer;
    QMetaObject::Connection mFollow;
};
