// The popup menu and the input box in a real window.
