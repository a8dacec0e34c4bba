// The smallest Windows program: only a carrier for the resources under test.
int main()
{
    return 0;
}
