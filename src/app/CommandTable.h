#pragma once

#include <QLatin1StringView>
#include <span>

// Every command of the main window and what reaches it: a button, a menu entry, or both.
enum class Command {
    OpenFront,
    OpenBack,
    OpenLabel,
    LoadSettings,
    SaveSettings,
    PrinterSetup,
    Exit,
    PrintFront,
    PrintFrontAndBack,
    PrintBack,
    PrintCdLabel,
    Calibrate,
    ResetAll,
    ChooseSkin,
    RemoveSkin,
    BackgroundColour,
    PrinterAlignment,
    // How each pane's picture fills its box, pane by pane in the order of PictureFill::Mode.
    FillFrontStretch,
    FillFrontFit,
    FillFrontCrop,
    FillBackStretch,
    FillBackFit,
    FillBackCrop,
    FillLabelStretch,
    FillLabelFit,
    FillLabelCrop,
    LayoutPresets,
    LabelShape,
    FoldLines,
    // The Text dialog opened at a part: the front cover from the Options menu, any part from
    // its pane's menu.
    TextFront,
    TextBack,
    TextLabel,
    ImportTracks,
    Website0,
    Website1,
    Website2,
    Website3,
    HelpIndex,
    About,
    WhatsNew,
    // Added menus: Edit, then Project.
    Undo,
    Redo,
    NewProject,
    OpenProject,
    SaveProject,
    SaveProjectAs,
    PackProject,
    ClearRecentProjects,
    // The label's design printed straight on a disc in the printer's tray.
    PrintOnDisc,
    // A label for each disc of the album, from the label pane's menu.
    AddDisc,
    RemoveDisc,
    NextDisc,
    PreviousDisc,
    // What the front cover booklet is, and its print.
    Booklet,
    // The booklet's page shown in the front pane, from that pane's menu.
    NextPage,
    PreviousPage,
    // The tray card's inside, or the card, in the back pane.
    TrayInside,
    // A part's picture turned, mirrored or centred in its box, and the colour under it: from
    // its pane's menu, part by part (front, back, label).
    TurnFront,
    TurnBack,
    TurnLabel,
    MirrorFront,
    MirrorBack,
    MirrorLabel,
    CentreFront,
    CentreBack,
    CentreLabel,
    ColourFront,
    ColourBack,
    ColourLabel,
    NoColourFront,
    NoColourBack,
    NoColourLabel,
    // The design window: Options opens the part it last showed, a pane's menu and a double
    // click the pane's own.
    Design,
    DesignFront,
    DesignBack,
    DesignLabel,
};

struct CommandEntry
{
    Command command;
    QLatin1StringView name;   // for logs and tests
    QLatin1StringView button; // objectName of the button, empty if none
    QLatin1StringView menu;   // objectName of the menu entry, empty if none
};

class CommandTable
{
public:
    [[nodiscard]] static std::span<const CommandEntry> entries();
    [[nodiscard]] static const CommandEntry *find(Command command);
    // The command of a menu array's entry by index ("mnuFile", 4); null for separators and
    // indexes that are not in the table.
    [[nodiscard]] static const CommandEntry *forMenu(QLatin1StringView menu, int index);
};
