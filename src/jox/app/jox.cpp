/* jox.cpp
 *     The program's entry: everything happens in jox__main_run. */
#include "jox.h"

int main(int ac, char **av)
{
    return jox__main_run(ac, av);
}
