/*
 * Supplies the print command's usage text and its exit status; run() writes a message to stderr
 * and returns 1, which a shell takes as failure.
 */
#include "PrintCommandLine.h"

#include <cstdio>

using namespace Qt::StringLiterals;

QString PrintCommandLine::usage()
{
    return u"orlenby [--folder DIR] print JOB [--layout FILE] [--front PICTURE] [--back PICTURE] "
           "[--label PICTURE] [--pdf FILE | --printer NAME] [--paper SIZE] [--landscape]\n"_s;
}

int PrintCommandLine::run(const QStringList &, int &, char **)
{
    std::fputs("orlenby: printing from the command line is not available yet\n", stderr);
    return 1;
}
