#include <cstdio>

int main(int, char**) {
    std::puts("bingo");
    return 0;
}
