/*
 * Hands the command line to runCobrin, whose result becomes the exit status.
 */
#include "startup/startup.h"

int main(int argc, char* argv[])
{
    return runCobrin(argc, argv);
}
