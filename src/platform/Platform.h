#pragma once

class ColourDialog;
class FileDialogs;
class HelpViewer;
class MessageBoxes;
class PrinterDialogs;
class ShellOpen;

// Every place where the program waits for a person or touches the outside world.
// The program runs with the Qt implementations (QtPlatform); tests hand in scripted doubles.
struct Platform
{
    MessageBoxes *messages = nullptr;
    FileDialogs *files = nullptr;
    ColourDialog *colours = nullptr;
    PrinterDialogs *printers = nullptr;
    ShellOpen *shell = nullptr;
    HelpViewer *help = nullptr;
};
