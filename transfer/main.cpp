// The uploader's program block.
int main() { return 0; }
