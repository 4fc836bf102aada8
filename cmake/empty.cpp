// Keeps the window library non-empty before it has sources.
