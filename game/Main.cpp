// The main form, frame loop and settings file (built in the shell's own issue).
