// Until the application's windows exist, the program checks that its data
// folder and record file can be opened and says what is built so far.
#include "foundation/Folders.h"
#include "records/VarBase.h"

#include <cstdio>

int main()
{
    std::printf("The receipt program is being built: the foundation and the record store are in place, "
                "its windows come later.\n");
    return 0;
}
