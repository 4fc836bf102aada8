// The baseline of bench/start_exit.sh: a Qt program that builds its
// application object and exits.
#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return 0;
}
