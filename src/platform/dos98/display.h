// The display around the run (DOS/PC-98): the graphics screen through the
// graphics BIOS (LIO), the function-key line through the console driver.
#pragma once

namespace nubo::platform::display {

// Notes whether the ROM has the graphics BIOS, and its vectors as found.
void findGraphicsVectors();
// Points the vectors A0h-AFh at the ROM for the run (MS-DOS does not).
void takeGraphicsVectors();
void giveGraphicsVectorsBack();

}  // namespace nubo::platform::display
