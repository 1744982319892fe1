#include "app/CommandTable.h"

#include <QString>
#include <array>

using namespace Qt::StringLiterals;

namespace {
constexpr std::array kEntries{
    CommandEntry{Command::OpenFront, "OpenFront"_L1, "cmdOpenfront"_L1, "mnuFile_0"_L1},
    CommandEntry{Command::OpenBack, "OpenBack"_L1, "cmdOpenRear"_L1, "mnuFile_1"_L1},
    CommandEntry{Command::OpenLabel, "OpenLabel"_L1, "cmdOpenlbl"_L1, "mnuFile_2"_L1},
    CommandEntry{Command::LoadSettings, "LoadSettings"_L1, "cmdLoadSettings"_L1, "mnuFile_4"_L1},
    CommandEntry{Command::SaveSettings, "SaveSettings"_L1, "cmdSaveSettings"_L1, "mnuFile_5"_L1},
    CommandEntry{Command::PrinterSetup, "PrinterSetup"_L1, "cmdPreview"_L1, "mnuFile_7"_L1},
    CommandEntry{Command::Exit, "Exit"_L1, "cmdExit"_L1, "mnuFile_9"_L1},
    CommandEntry{Command::PrintFront, "PrintFront"_L1, "cmdPrint1"_L1, {}},
    CommandEntry{Command::PrintFrontAndBack, "PrintFrontAndBack"_L1, "cmdPrintboth"_L1, {}},
    CommandEntry{Command::PrintBack, "PrintBack"_L1, "cmdPrint2"_L1, {}},
    CommandEntry{Command::PrintCdLabel, "PrintCdLabel"_L1, "cmdPrintcd"_L1, {}},
    CommandEntry{Command::Calibrate, "Calibrate"_L1, "cmdCalibrate"_L1, {}},
    CommandEntry{Command::ResetAll, "ResetAll"_L1, "cmdReset"_L1, "mnuOptions_0"_L1},
    CommandEntry{Command::ChooseSkin, "ChooseSkin"_L1, {}, "mnuOptions_1"_L1},
    CommandEntry{Command::RemoveSkin, "RemoveSkin"_L1, {}, "mnuOptions_2"_L1},
    CommandEntry{Command::BackgroundColour, "BackgroundColour"_L1, {}, "mnuOptions_3"_L1},
    CommandEntry{Command::PrinterAlignment, "PrinterAlignment"_L1, {}, "mnuOptions_4"_L1},
    CommandEntry{Command::FillFrontStretch, "FillFrontStretch"_L1, {}, "mnuFill_0"_L1},
    CommandEntry{Command::FillFrontFit, "FillFrontFit"_L1, {}, "mnuFill_1"_L1},
    CommandEntry{Command::FillFrontCrop, "FillFrontCrop"_L1, {}, "mnuFill_2"_L1},
    CommandEntry{Command::FillBackStretch, "FillBackStretch"_L1, {}, "mnuFill_4"_L1},
    CommandEntry{Command::FillBackFit, "FillBackFit"_L1, {}, "mnuFill_5"_L1},
    CommandEntry{Command::FillBackCrop, "FillBackCrop"_L1, {}, "mnuFill_6"_L1},
    CommandEntry{Command::FillLabelStretch, "FillLabelStretch"_L1, {}, "mnuFill_8"_L1},
    CommandEntry{Command::FillLabelFit, "FillLabelFit"_L1, {}, "mnuFill_9"_L1},
    CommandEntry{Command::FillLabelCrop, "FillLabelCrop"_L1, {}, "mnuFill_10"_L1},
    CommandEntry{Command::LayoutPresets, "LayoutPresets"_L1, {}, "mnuOptions_5"_L1},
    CommandEntry{Command::LabelShape, "LabelShape"_L1, {}, "mnuOptions_6"_L1},
    CommandEntry{Command::FoldLines, "FoldLines"_L1, {}, "mnuOptions_7"_L1},
    CommandEntry{Command::TextFront, "TextFront"_L1, {}, "mnuOptions_8"_L1},
    CommandEntry{Command::TextBack, "TextBack"_L1, {}, {}},
    CommandEntry{Command::TextLabel, "TextLabel"_L1, {}, {}},
    CommandEntry{Command::ImportTracks, "ImportTracks"_L1, {}, "mnuOptions_9"_L1},
    CommandEntry{Command::Website0, "Website0"_L1, {}, "mnuWebsites_0"_L1},
    CommandEntry{Command::Website1, "Website1"_L1, {}, "mnuWebsites_1"_L1},
    CommandEntry{Command::Website2, "Website2"_L1, {}, "mnuWebsites_2"_L1},
    CommandEntry{Command::Website3, "Website3"_L1, {}, "mnuWebsites_3"_L1},
    CommandEntry{Command::HelpIndex, "HelpIndex"_L1, {}, "mnuHelp_0"_L1},
    CommandEntry{Command::About, "About"_L1, {}, "mnuHelp_1"_L1},
    CommandEntry{Command::WhatsNew, "WhatsNew"_L1, {}, "mnuHelp_2"_L1},
    CommandEntry{Command::Undo, "Undo"_L1, {}, "mnuEdit_0"_L1},
    CommandEntry{Command::Redo, "Redo"_L1, {}, "mnuEdit_1"_L1},
    CommandEntry{Command::NewProject, "NewProject"_L1, {}, "mnuProject_0"_L1},
    CommandEntry{Command::OpenProject, "OpenProject"_L1, {}, "mnuProject_1"_L1},
    CommandEntry{Command::SaveProject, "SaveProject"_L1, {}, "mnuProject_4"_L1},
    CommandEntry{Command::SaveProjectAs, "SaveProjectAs"_L1, {}, "mnuProject_5"_L1},
    CommandEntry{Command::PackProject, "PackProject"_L1, {}, "mnuProject_6"_L1},
    CommandEntry{Command::ClearRecentProjects, "ClearRecentProjects"_L1, {}, "mnuRecent_0"_L1},
    CommandEntry{Command::PrintOnDisc, "PrintOnDisc"_L1, {}, "mnuOptions_10"_L1},
    CommandEntry{Command::Booklet, "Booklet"_L1, {}, "mnuOptions_11"_L1},
    CommandEntry{Command::AddDisc, "AddDisc"_L1, {}, "mnuLabelPane_AddDisc"_L1},
    CommandEntry{Command::RemoveDisc, "RemoveDisc"_L1, {}, "mnuLabelPane_RemoveDisc"_L1},
    CommandEntry{Command::NextDisc, "NextDisc"_L1, {}, "mnuLabelPane_NextDisc"_L1},
    CommandEntry{Command::PreviousDisc, "PreviousDisc"_L1, {}, "mnuLabelPane_PreviousDisc"_L1},
    CommandEntry{Command::NextPage, "NextPage"_L1, {}, "mnuFrontPane_NextPage"_L1},
    CommandEntry{Command::PreviousPage, "PreviousPage"_L1, {}, "mnuFrontPane_PreviousPage"_L1},
    CommandEntry{Command::TrayInside, "TrayInside"_L1, {}, "mnuBackPane_TrayInside"_L1},
    CommandEntry{Command::TurnFront, "TurnFront"_L1, {}, {}},
    CommandEntry{Command::TurnBack, "TurnBack"_L1, {}, {}},
    CommandEntry{Command::TurnLabel, "TurnLabel"_L1, {}, {}},
    CommandEntry{Command::MirrorFront, "MirrorFront"_L1, {}, {}},
    CommandEntry{Command::MirrorBack, "MirrorBack"_L1, {}, {}},
    CommandEntry{Command::MirrorLabel, "MirrorLabel"_L1, {}, {}},
    CommandEntry{Command::CentreFront, "CentreFront"_L1, {}, {}},
    CommandEntry{Command::CentreBack, "CentreBack"_L1, {}, {}},
    CommandEntry{Command::CentreLabel, "CentreLabel"_L1, {}, {}},
    CommandEntry{Command::ColourFront, "ColourFront"_L1, {}, {}},
    CommandEntry{Command::ColourBack, "ColourBack"_L1, {}, {}},
    CommandEntry{Command::ColourLabel, "ColourLabel"_L1, {}, {}},
    CommandEntry{Command::NoColourFront, "NoColourFront"_L1, {}, {}},
    CommandEntry{Command::NoColourBack, "NoColourBack"_L1, {}, {}},
    CommandEntry{Command::NoColourLabel, "NoColourLabel"_L1, {}, {}},
    CommandEntry{Command::Design, "Design"_L1, {}, "mnuOptions_12"_L1},
    CommandEntry{Command::DesignFront, "DesignFront"_L1, {}, {}},
    CommandEntry{Command::DesignBack, "DesignBack"_L1, {}, {}},
    CommandEntry{Command::DesignLabel, "DesignLabel"_L1, {}, {}},
};
} // namespace

std::span<const CommandEntry> CommandTable::entries()
{
    return kEntries;
}

const CommandEntry *CommandTable::find(Command command)
{
    for (const auto &e : kEntries)
        if (e.command == command)
            return &e;
    return nullptr;
}

const CommandEntry *CommandTable::forMenu(QLatin1StringView menu, int index)
{
    const QString name = QString(menu) + u'_' + QString::number(index);
    for (const auto &e : kEntries)
        if (!e.menu.isEmpty() && e.menu == name)
            return &e;
    return nullptr;
}
