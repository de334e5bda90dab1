"""One module per skin material family; each exposes VARIANTS {number: render(width, height, seed)}."""
