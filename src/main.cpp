// mixdesk: changes the seats of a class by lot.
int main() { return 0; }
