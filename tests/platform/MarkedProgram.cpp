// The smallest program of this project: it carries the version marker like every binary, and serves
// the tests as a real program file to download, check and put in place.
int main()
{
    return 0;
}
