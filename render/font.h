// A small built-in bitmap font for the texts the core draws on the picture (axis letters, point numbers).
#pragma once
