.pragma library

// Whether the platform gives file dialogs: null until the first of Qt Quick's
// file dialogs has been made, then true or false for the rest of the run (the
// platform theme does not change).
var platformDialogs = null
