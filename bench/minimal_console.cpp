// The reference for "orlenby --version" in the start-up benchmark: the least a Qt console
// program does to answer one line.
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("minimal %s\n", qVersion());
    return 0;
}
