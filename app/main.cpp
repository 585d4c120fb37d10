// Entry point of the camera settings utility.
#include "app/AppEntry.h"

int main(int argc, char **argv)
{
    return AppEntry::run(argc, argv);
}
