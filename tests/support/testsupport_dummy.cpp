// Keeps the support library non-empty before any helper exists.
namespace pv_test_support_dummy { int anchor = 0; }
