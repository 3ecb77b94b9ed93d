// The lines of one view of a frame: slots filled and positions evaluated in bands of lines on the worker
// threads, each with its own line buffer, and every line drawn in order on the calling thread as soon as its
// band is ready.
#pragma once

// Lines firstLine..lastLine of the view whose facets are prepared (PrepareFacets, ShapeLineRanges).
void DrawFrameLines(int firstLine, int lastLine);
// Large pages for the frame's line tables; at start-up, before a frame touches them.
void AdviseFrameLinePages();
