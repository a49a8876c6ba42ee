// The smallest program of this project: it carries the version marker like every binary, and serves
// the tests as a real program file to download, check and put in place. Its version text is as long
// as any the tests write over it.
extern "C" __attribute__((used)) const char quillonFileVersionMarker[] =
    "\x01TSLN-FILE-VERSION=00000.00000.00000.00000\x01";

int main()
{
    return 0;
}
