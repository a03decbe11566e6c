// The recording program's arguments as the command line gives them, without the runtime
// expanding wildcards.
int _dowildcard = 0;
