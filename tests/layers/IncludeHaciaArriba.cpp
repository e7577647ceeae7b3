// Built only by the test "layers_upward_include": a catalogue file that
// reaches up to the main window must not compile.
#include "app/TfMain.h"

int incluyeHaciaArriba()
{
    return 0;
}
