#pragma once

#include <QStringList>

class IniFile;

// The document's settings as earlier versions kept them, each in a file of its own: label.ini,
// fill.ini and finepos.ini, with their keys in whatever group they stand. SettingsFile moves
// them into orlenby.ini once, when that file is first made; it asks this class for them, so
// that the settings room need not know the document's groups.
class EarlierSettings
{
public:
    // Has SettingsFile read these files when it makes orlenby.ini. Called before any settings
    // are read (the program's start, a document made); calling it again changes nothing.
    static void install();
    // Adds what the files in the program folder hold to built, naming each one read in used.
    static void addTo(IniFile &built, QStringList &used);
};
