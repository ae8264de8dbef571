//# allFunctionsCalledOnLoad
// (Above: V8's hint that every function of this script is called as the
// page starts, so that it compiles them on a background thread as the script
// streams in, not one by one on the page's thread at their first call.)
