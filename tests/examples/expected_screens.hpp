// What the examples program's texts look like on the 80x25 screen, built
// here from the strings themselves with the console's rules.
#pragma once

#include <string>
#include <vector>

#include "velmora/pc/text_screen.hpp"

namespace velmora::testing {

// Holds the expected texts of the menu and the demonstrations, and turns a list of writes into the
// screen they leave behind. screenOf replays the strings in order through a fresh TextScreen, so
// each write goes on where the last left the cursor, and text that scrolls off the top is missing
// from the result. It returns all the rows, blank ones too, each ended by a newline, in the form
// the tests compare with a run's snapshot text. Nothing carries over between calls, so an expected
// screen holds only the strings passed in.
inline std::string screenOf(const std::vector<std::string>& writes) {
    TextScreen t;
    for (const auto& s : writes) t.write(s);
    std::string out;
    for (int r = 0; r < TextScreen::rows; ++r) out += t.rowText(r) + "\n";
    return out;
}

// The order and the newlines decide the layout. The opening string fills rows 0 and 1, and each
// choice then takes a blank row and a text row, which puts the choices on rows 3, 5 and so on to
// 21. The closing stars land on row 23 and leave the cursor on row 24, so the prompt's leading
// newline scrolls the screen by one. One more or one fewer newline would shift every row of the
// expected menu.
inline const std::vector<std::string> menuStrings = {
    " \n**************************EXAMPLES************************\n",
    "\n ( 1 ) Bresenham Line Algorithm\n",
    "\n ( 2 ) Mid Point Circle Algorithm\n",
    "\n ( 3 ) Antialiasing line Algorithm\n",
    "\n ( 4 ) Antialiasing surface Algorithm\n",
    "\n ( 5 ) Flat Shading Algorithm\n",
    "\n ( 6 ) Gouraud Shading Algorithm\n",
    "\n ( 7 ) Phong Shading Algorithm\n",
    "\n ( 8 ) 2 Dimensional Reflection\n",
    "\n ( 9 ) 3 Dimensional Reflection\n",
    "\n ( 10 ) Bye Bye..................\n",
    "\n**********************************************************\n",
    "\n    What is your choice?        :    ",
};

// One demonstration's run as the tests drive it. The number in choice is typed at the menu, and
// name labels failures and the run's snapshots, so it should differ between entries. The count in
// keys also places the snapshots: the intro is number 4, the closing keys + 5 and the next menu
// keys + 6. With 4 keys these are 4, 9 and 10, so a wrong count breaks the screen comparisons as
// well as the script.
struct DemoTexts {
    int choice;
    const char* name;
    int keys;  // keys the demonstration takes
    std::vector<std::string> intro, closing;
};

// Each entry gets a program run of its own, so their order does not matter, but choice must agree
// with the number in menuStrings. Intro and closing are each replayed from an empty screen and
// compared exactly, so spelling and spacing must follow what the program prints. A leading newline
// leaves row 0 blank: the flat shading intro starts with two, so its first words stand on row 2.
inline const std::vector<DemoTexts> demoTexts = {
    {1, "line", 3,
     {" This is an Example of Bresenham Line Algorithm", "\n I will draw various lines in various directions",
      "\n With each line drawn I will vary the intensities", "\n Press any Key to continue                "},
     {"\n You saw lines of different colors in all directions", "\n This method is very fast and give good O/P ",
      "\n Press any key to return to the main menu  "}},
    {2, "circle", 3,
     {"\n This is an Example of Mid Point circle Algorithm",
      "\n I will Draw varios circles of different radii and intensities", "\n in green color",
      "\n Press any key to see the effects......"},
     {"\n Mid Point circle Algorithm may not be the fastest algorithm",
      "\n but it is highly effective in large variations of radius", "\n That means it is highly accurate!!!!!!!!!",
      "\n Press any key to return to the main menu"}},
    {3, "aaline", 4,
     {"\n This is an example demonstrating antialiasing of line",
      "\n First I will draw aliased lines (Bresenham line algo)",
      "\n Then you will be required to press any key to get the", "\n lines antialiased.Press any key to continue ::::"},
     {"\n Wow ! We call them line. I have used cone filtering",
      "\n Technique to antialias the lines with cone radius = 3.5 pixels", "\n the height of cone at center is 30/64 ",
      "\n Press any key to return to the main menu"}},
    {4, "surface", 4,
     {" \n This examples demonstrates the antialiasing of surfaces",
      " \n I will draw a surface (don't blame me if it doesn't look like one)",
      "\n Then press any key to make it antialiased", "\n Press any key to continue >>>>>>>>>>>>"},
     {" That seems to be a surface...", " \n Again I have used cone filtering technique",
      " \n But this time I used variation in the radius of the cone", " \n Press any key to return to main menu "}},
    {5, "flat", 3,
     {"\n\n This example demonstrates 'Flat Shading' technique to give", "\n the shadow effects ",
      "\n\t Now I will draw a surface using this technique", "\n Press any key to continue the demonstration"},
     {" \n All done !. Flat shading gives poor effect of shading", "\n That is why we preffer Gouraud or Phong Shading ",
      "\n Press any key to continue"}},
    {6, "gouraud", 3,
     {"\n\n This example demonstrates 'Gouraud Shading' technique to give", "\n the shadow effects ",
      "\n\t Now I will draw a surface using this technique", "\n Press any key to continue the demonstration"},
     {" \n All done !. Gouraud shading gives better effects of shading", "\n than flat shading.",
      "\n Phong Shading gives still better effects ", "\n Press any key to continue"}},
    {7, "phong", 3,
     {"\n\n This example demonstrates 'Phong Shading' technique to give", "\n the shadow effects ",
      "\n\t Now I will draw a surface using this technique", "\n Press any key to continue the demonstration"},
     {" \n All done !. Phong shading gives better effects of shading", "\n than flat shading or Gouraud shading.",
      "\n Phong shading is used to give specular effects", "\n Press any key to continue"}},
    {8, "reflect2d", 4,
     {" This is an Example of 2 D Reflection\n", " Here I will show you a figure on the left side of the screen",
      "\n Note that when you press any key, The reflected image of the", "\n figure is traced",
      "\n Here I will draw a figure in the left part of the screen",
      "\n When you will press any key I will draw the reflected image ",
      "\n of the figure with reflection axis bieng x=160 which is a ",
      "\n vertical line passing through the center of the screen", "\n Press any Key to continue with the Example "},
     {"\n\n All Done. This was rather simple example but basic remains the same",
      "\n The only thing to remember for generating reflected view is to flip the",
      "\n coordinates of the other axes through the plane perpandicular to the ", "\n reflection axis by 180 degrees "}},
    {9, "reflect3d", 4,
     {"\n This example demonstrates 3 D reflection technique",
      "\n\t Now I will draw two 3D objects using Gouraud shading technique",
      "\n After you press a key, I will draw the reflected rays from the floor",
      "\n Press any key to continue the demonstration"},
     {"\n\n This examples uses techniques like antialiasing ,", "\n cone filtering , Gouraud shading technique, reflection",
      "\n and background clipping to generate the scene"}},
};

}  // namespace velmora::testing
