#include "app/CommandLine.h"

#include "app/PrintCommandLine.h"

using namespace Qt::StringLiterals;

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine cl;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == "--help"_L1 || a == "-h"_L1) {
            cl.action = Action::Help;
            return cl;
        }
        if (a == "--version"_L1 || a == "-v"_L1) {
            cl.action = Action::Version;
            return cl;
        }
        if (a == "--folder"_L1 || a.startsWith("--folder="_L1)) {
            if (a == "--folder"_L1) {
                if (i + 1 >= arguments.size()) {
                    cl.action = Action::Error;
                    cl.error = u"--folder needs a folder"_s;
                    return cl;
                }
                cl.folder = arguments.at(++i);
            } else {
                cl.folder = a.mid(9);
            }
            if (cl.folder.isEmpty()) {
                cl.action = Action::Error;
                cl.error = u"--folder needs a folder"_s;
                return cl;
            }
            continue;
        }
        if (a == "print"_L1) {
            cl.action = Action::Print;
            cl.commandArgs = arguments.mid(i + 1);
            return cl;
        }
        cl.action = Action::Error;
        cl.error = u"unknown argument: "_s + a;
        return cl;
    }
    return cl;
}

QString CommandLine::usage()
{
    return u"Usage:\n"
           "  orlenby [--folder DIR]\n"_s +
           PrintCommandLine::usage(u"  "_s) +
           u"  orlenby --help | --version\n"
           "\n"
           "Options:\n"
           "  --folder DIR   keep the program's files (layout, pictures, settings) in DIR\n"
           "                 instead of the executable's folder\n"
           "  --help         show this text\n"
           "  --version      show the program's version\n"
           "\n"_s +
           PrintCommandLine::help();
}
