// Until the application's windows exist, the program says what is built so far.
#include <cstdio>

int main()
{
    std::printf("The receipt program is being built: the class library's foundation and the record store "
                "are in place; its windows come in a later step, so there is nothing to show yet.\n");
    return 0;
}
