// The program's main block: the SDL backend, the application and the main form.
int main() { return 0; }
