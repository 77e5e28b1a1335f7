"""What the help slides show to assistive technology, as the slides say it:
each slide's title and the texts of its elements ("value:" before a text
input's value, "{theme}" for the current theme's name)."""
TITLES = ["Buttons", "UI Structure", "Input Field", "Result Field", "Error Message", "Theme", "About"]
SLIDE_TEXTS = [
    ["action", "key-bind", "action", "key-bind",
     "The effect of a button is displayed in the middle.",
     "Every button is bound to a key. The coresponding key is in the right-bottom corner.",
     "You can either click the button, or use the keybind. The effect is identical."],
    ["UI consists of the following areas. All of them are explained in the next slides.",
     "input field", "result field", "error message?", "keypad"],
    ["cos(1.52+", "cos(", "\u03c0", ")", "*8)",
     "It handles functions as \"containers\" for other parts of the equation.",
     "You can move the selected \"container\" with arrow keys or arrow buttons. Currently selected container is "
     "highlighted with a different color",
     "Deleting the selected \"container\" deletes all of its contents.",
     "IMPORTANT: new operations are inserted only at the end of a container."],
    ["It shows the result of the current equation (or the last successfull if an error occured).",
     "If the number is not too big / small, it will display it with all decimals (overflowing if it's too long), "
     "though the whole number part is allways visible.",
     "If the number is too big / small, it will use the scientific notaion",
     "value:1268.1265413", "value:1.589642e-15"],
    ["It shows the currently encountered error (if one occured)."],
    ["{theme}", "The calculator supports three different themes: Native, Light and Dark",
     "Native uses the color of your operating system but can cause problems."],
    ["This project was created for the 2026 Orvel seminar.", "Authors:",
     "The expression library\nThe expression tree\nThe user interface"],
]
