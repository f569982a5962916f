// Unit Main (built in the shell's own issue).
