/*
 * Builds the widgets and state that the command classes work on, then the commands themselves over
 * those same objects. The widgets belong to the window through Qt parentage, so the raw pointers
 * here own nothing. The engine comes later, on request.
 */
#include "CommandFixture.h"

#include "platform/BuiltinPicture.h"
#include "widgets/PicturePane.h"
#include "widgets/PreviewEngine.h"
#include "widgets/ShapeWidget.h"
#include "widgets/SkinSurface.h"

#include <QAction>
#include <QLineEdit>

CommandFixture::CommandFixture() : mPlatform(fake.platform())
{
    window.resize(640, 480);
    surface = new SkinSurface(&window);
    surface->resize(window.size());
    for (const LayoutField &f : LayoutFields::all()) {
        auto *edit = new QLineEdit(surface);
        edit->setObjectName(QString(f.widget));
        edit->setText(f.defaultText); // as the form starts them
        // Stored by the field's line, not by loop position, which is what field() and texts()
        // index by.
        fields[std::size_t(f.line)] = edit;
    }
    const QSize paneSizes[] = {{185, 185}, {221, 185}, {181, 185}};
    for (int i = 0; i < PaneFiles::count; ++i) {
        auto *pane = new PicturePane(surface);
        pane->resize(paneSizes[i]);
        pane->setPicture(
            BuiltinPicture::load(PaneFiles::builtinPicture(i), PaneFiles::builtinFormat(i)));
        panes[std::size_t(i)] = pane;
    }
    for (int i = 0; i < 9; ++i)
        plates.filled.push_back(new ShapeWidget(surface));
    // The same widget as the first filled plate, not a tenth one, so a change through either list
    // shows in both.
    plates.outlined.push_back(plates.filled.front());
    for (QAction *&entry : websites)
        entry = new QAction(&window);

    const CommandContext context{window, mPlatform, fileDialog, printerDialog};
    layout = std::make_unique<LayoutCommands>(context, document, fields, panes);
    // The lambda reads mEngine at each call, so an engine made after this constructor is still
    // found.
    print = std::make_unique<PrintCommands>(context, document, [this] { return mEngine; });
    appearance = std::make_unique<AppearanceCommands>(context, *surface, plates);
    info = std::make_unique<InfoCommands>(context, websites);
}

CommandFixture::~CommandFixture() = default;

PreviewEngine &CommandFixture::makeEngine()
{
    if (!mEngine)
        mEngine = new PreviewEngine(&window);
    return *mEngine;
}

QStringList CommandFixture::texts() const
{
    QStringList texts;
    for (const QLineEdit *e : fields)
        texts << e->text();
    return texts;
}

// Needs at least as many texts as there are fields, in the order texts() returns them.
void CommandFixture::setTexts(const QStringList &texts)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i]->setText(texts.at(qsizetype(i)));
}
