"""Battle screen sprites (filled in below)."""
