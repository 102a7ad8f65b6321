return {
  orientation = "orthogonal",
  width = 3, height = 2, tilewidth = 32, tileheight = 32,
  properties = {},
  tilesets = {
    { name = "grid", firstgid = 1, tilewidth = 32, tileheight = 32, spacing = 0, margin = 0,
      image = "images/grid.png", imagewidth = 128, imageheight = 64,
      tiles = { { id = 1, properties = { ["solid"] = true } } } }
  },
  layers = {
    { type = "tilelayer", name = "ground", x = 0, y = 0, width = 3, height = 2, visible = true,
      opacity = 1, properties = { ["hidden"] = false }, encoding = "lua",
      data = { 1, 0, 2, 0, 6, 9 } },
    { type = "objectgroup", name = "things", objects = {} }
  }
}
