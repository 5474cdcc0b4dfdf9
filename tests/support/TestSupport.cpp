// Anchors the test-support library when no other fixture is compiled into it.
namespace ulsi_test {
int testSupportAnchor = 0;
}
