// The engine demo scene: a board of bubbles in the six colours, a title, a button that reshuffles
// the colours and a frame-rate readout.
#pragma once

void BuildDemoScene();
