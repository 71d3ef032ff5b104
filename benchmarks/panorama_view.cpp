int main() { return 0; }  // TEMPORARY: the benchmark owner fills it in.
